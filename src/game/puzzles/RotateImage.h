#pragma once
// The ring input of the ring puzzle, on the element that covers the disc:
// a press picks the ring by its distance from the centre, the drag turns
// that ring with the finger round the centre, a ring that comes within 10
// degrees of upright snaps there and stays, and once every ring stands
// upright the puzzle is told so.
//
// The disc holds 2, 3 or 4 rings (the puzzle's level, SetRingCount) across
// the same disc: the first of `rings`, innermost first, are shown, clipped to
// their bands, with a seam drawn on the outer edge of each; the rest are
// hidden. Three rings are the game's own board, with the bands the scene
// draws, of equal width; at two and four the inner disc is as wide across as
// each ring, the widest bands the disc can hold. A scene that lists no rings
// has the three named ones.
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace picturn {

class CircularPuzzle;

class RotateImage : public Component, public PointerHandler {
  PICTURN_TYPE(RotateImage, Component)

 public:
  Ref<RectTransform> InnerCircle;         // ring 0
  Ref<RectTransform> MidCircle;           // ring 1
  Ref<RectTransform> OuterCircle;         // ring 2
  std::vector<Ref<RectTransform>> rings;  // every ring the disc can hold, innermost first
  std::vector<Ref<Image>> seams;          // the seam on each ring's outer edge, in the same order

  static constexpr int32_t kFewestRings = 2;
  static constexpr int32_t kMostRings = 4;
  // Shows this many rings (2 to 4; fewer when the scene has fewer), each
  // clipped to its band, and hides the others.
  void SetRingCount(int32_t count);
  int32_t ringCount() const { return ringCount_; }
  // The rings shown, innermost first.
  std::vector<RectTransform*> ShownRings() const;
  // The distance from the centre, in the element's own units, at a fraction
  // across a shown ring's band (0 its inner edge, 1 its outer); 0 for a ring
  // not shown.
  float RingRadius(int32_t ring, float across) const;

  // Turns each ring shown to its own random angle from 10 to 350 degrees,
  // outside the snap zone on both sides.
  void RandomizeAngles();

  void OnPointerDown(const PointerEventData& event) override;
  void OnPointerUp(const PointerEventData& event) override;

  // The signed turn from angle a to angle b the shorter way, in (-180, 180].
  static float Turn(float a, float b);
  // Whether a ring at this angle is close enough to upright to snap.
  static bool InSnapZone(float angle);

  bool isDragging() const { return isDragging_; }
  int32_t circleNumber() const { return CircleNumber_; }

 protected:
  void Start() override { LookUp(); }
  void Update() override;
  void OnDisable() override { isDragging_ = false; }

 private:
  // Its own UI transform, the puzzle and the canvas above it, once.
  void LookUp();
  RectTransform* Ring(int32_t number) const;
  // Every ring the disc can hold: `rings`, or the three named ones.
  std::vector<Ref<RectTransform>> AllRings() const;
  // A screen point in the element's own units, from its pivot.
  glm::vec2 ToLocal(glm::vec2 screen) const;
  static float AngleOf(glm::vec2 local);
  // The band of a press this far from the centre: the ring's number, or
  // the ring count beyond the last.
  int32_t BandAt(float distance) const;

  RectTransform* rectTransform_ = nullptr;
  Ref<CircularPuzzle> circularPuzzle_;
  Ref<Canvas> parentCanvas_;
  bool lookedUp_ = false;
  bool isDragging_ = false;
  int32_t ringCount_ = 3;
  int32_t CircleNumber_ = 0;
  float startAngle_ = 0;
  glm::vec3 startEulerAngles_{0.0f};
  bool NeedMagnetSignal_ = false;
  bool reportedFewRings_ = false;
};

}  // namespace picturn
