#pragma once
// Paper confetti raining over its rectangle: bright pieces come down from
// above its top edge, swaying and turning over as they fall, for as long as
// it rains; told to stop, no new piece comes and those falling fall on out
// of sight. A solved picture's celebration while its reward is still on its
// way, and with stars among the paper, the drawn celebration of a picture
// that has no reward video.
//
// It draws its paper itself, as plain coloured quads in one mesh, so it
// needs no picture; its stars, when it has any, are the star picture in a
// second mesh over the paper. It takes no touch (a finger reaches the buttons under
// it). Its pieces move in game time, so a paused game holds them, and come
// from a generator of its own, so that it never changes the boards the
// game deals.
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/base/AssetRef.h"
#include "engine/base/Color.h"
#include "engine/media/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiRect.h"

namespace picturn {

class Confetti : public Graphic {
  PICTURN_TYPE(Confetti, Graphic)

 public:
  Confetti() { raycastTarget = false; }

  int32_t count = 120;       // pieces in the air at once while it rains
  float pieceSize = 48;      // a piece's long side, in the rectangle's units
  float fallSeconds = 2.5f;  // a piece's time down the rectangle's height, on average
  int32_t stars = 0;         // stars in the air at once among the paper while it rains
  float starSize = 96;       // a star's width, in the rectangle's units
  AssetRef<Texture> star;    // the star's picture; without one no star falls

  // Starts raining: a first burst over the top half of the rectangle at
  // once, the rest coming down behind it.
  void Rain();
  // No new piece; those in sight fall on, those still above it come no more.
  void StopRaining();
  // Every piece gone at once, and no rain.
  void Clear();
  bool raining() const { return raining_; }
  int32_t piecesFalling() const { return static_cast<int32_t>(pieces_.size()); }
  int32_t starsFalling() const { return static_cast<int32_t>(stars_.size()); }

  void Render(RenderContext& context) override;

 protected:
  void Update() override;

 private:
  void SetRaining(bool on) { on ? Rain() : StopRaining(); }
  void SetPiecesFalling(int32_t) {}  // the pieces follow the rain; dumps only read it
  void SetStarsFalling(int32_t) {}

  struct Piece {
    glm::vec2 at{0.0f};  // its centre, in the rectangle's units
    float fall = 0;      // units a second
    float swayPhase = 0, swaySpeed = 0, swayWidth = 0;
    float angle = 0, spin = 0;      // radians, and radians a second
    float flip = 0, flipSpeed = 0;  // turning over: its width goes with the cosine
    glm::vec2 drift{0.0f};          // where the sway is centred, moving with the fall
    Color color;
  };

  // A number in [0, 1) from the confetti's own generator.
  float Next();
  // A new piece somewhere between `from` and `to`, shares of the
  // rectangle's height down from its top edge (negative: above it, out of
  // sight).
  Piece NewPiece(float from, float to);
  // A star is a piece that falls a little slower and turns gently.
  Piece NewStar(float from, float to);
  // Moves the pieces on; while it rains, up to `wanted` of them that fall
  // out of sight come again from above.
  void Fall(std::vector<Piece>& pieces, int32_t wanted, bool asStars, float dt);
  void RenderStars(RenderContext& context, const UiRect& r, const Color& tint);

  std::vector<Piece> pieces_;
  std::vector<Piece> stars_;
  bool raining_ = false;
  uint32_t state_ = 0x2545f491u;
  std::vector<int> indices_;  // kept between frames, as the pieces are
};

}  // namespace picturn
