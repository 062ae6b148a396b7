#pragma once
// The transform of a UI element: a rectangle placed in its parent's rectangle
// by anchors (fractions of the parent's rectangle), a pivot (a fraction of its
// own), an anchored position (pivot from the anchors) and a size delta (size
// beyond the anchors' span). Rotation and scale come from Transform and turn
// about the pivot. A change of size, anchors or pivot re-lays out the children.
#include <array>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Transform.h"
#include "engine/ui/UiRect.h"

namespace picturn {

class Canvas;

class RectTransform : public Transform {
  PICTURN_TYPE(RectTransform, Transform)

 public:
  glm::vec2 anchorMin() const { return anchorMin_; }
  void SetAnchorMin(const glm::vec2& v);
  glm::vec2 anchorMax() const { return anchorMax_; }
  void SetAnchorMax(const glm::vec2& v);
  glm::vec2 pivot() const { return pivot_; }
  void SetPivot(const glm::vec2& v);
  glm::vec2 anchoredPosition() const { return anchoredPosition_; }
  void SetAnchoredPosition(const glm::vec2& v);
  glm::vec2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(const glm::vec2& v);
  // Sets the size whatever the anchors' span.
  void SetSize(const glm::vec2& size);

  // The rectangle in this element's own units, relative to its pivot.
  UiRect rect() const;
  // Bottom-left, top-left, top-right, bottom-right, in world units (screen
  // pixels from the screen's middle, y up).
  std::array<glm::vec3, 4> GetWorldCorners() const;
  // The element's box on screen in pixels from the top-left corner (x, y,
  // width, height): what dumps show. Read-only; a write is ignored.
  glm::vec4 screenRect() const;
  void SetScreenRect(const glm::vec4&) {}

  // A screen point (pixels from the top-left) as a point of the element's
  // rectangle relative to its pivot, through the canvas's scaling; false when
  // the element is edge-on and no point maps.
  static bool ScreenPointToLocalPointInRectangle(const RectTransform& element, glm::vec2 screen, glm::vec2& local);
  // Whether a screen point falls in the element's (rotated) rectangle.
  bool ContainsScreenPoint(glm::vec2 screen) const;

  // Keeps the mirrored local position in step after the parent's rectangle changed.
  void RelayoutTree();

  Pose SavePose() const override;
  void RestorePose(const Pose& pose, uint8_t parts) override;

 protected:
  glm::mat4 LocalMatrix() const override;
  void OnTransformChanged() override;
  void OnParentChanged() override;
  void Awake() override;

 private:
  UiRect parentRect() const;
  // Forgets the kept rectangle of this element and of the elements below it.
  void ForgetRects();
  glm::vec2 AnchorReference() const;  // where the pivot sits at anchored position 0, in the parent's units
  void SyncLocalPosition();
  void Changed(bool sizeChanged);

  glm::vec2 anchorMin_{0.5f};
  glm::vec2 anchorMax_{0.5f};
  glm::vec2 pivot_{0.5f};
  glm::vec2 anchoredPosition_{0.0f};
  glm::vec2 sizeDelta_{100.0f};
  glm::vec2 lastSynced_{0.0f};
  const Transform* syncedParent_ = nullptr;  // the parent the local position was last placed under
  bool syncing_ = false;
  // The rectangle, kept until anything it is made of changes: the anchors,
  // pivot or size delta of this element or of one above it (which re-lay out
  // the tree below them), or the parent. The canvas scales through the same
  // setters. The parent as a UI element, looked up once per parent.
  mutable UiRect rect_;
  mutable bool rectKnown_ = false;
  mutable const RectTransform* rectParent_ = nullptr;
  mutable bool rectParentKnown_ = false;
};

// Screen pixels (from the top-left, y down) and world units (pixels from the
// screen's middle, y up), for an output of the given size.
glm::vec2 WorldToScreen(const glm::vec3& world, glm::vec2 screenSize);
glm::vec3 ScreenToWorld(glm::vec2 screen, glm::vec2 screenSize);

}  // namespace picturn
