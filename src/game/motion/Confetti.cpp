#include "game/motion/Confetti.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Render.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDraw.h"

namespace picturn {

PICTURN_REGISTER(Confetti)

void Confetti::Describe(TypeBuilder<Confetti>& t) {
  t.Field("count", &Confetti::count)
      .Field("pieceSize", &Confetti::pieceSize)
      .Field("fallSeconds", &Confetti::fallSeconds)
      .Field("stars", &Confetti::stars)
      .Field("starSize", &Confetti::starSize)
      .Field("star", &Confetti::star)
      .Op("Rain", &Confetti::Rain)
      .Op("StopRaining", &Confetti::StopRaining)
      .Op("Clear", &Confetti::Clear)
      .Property("raining", &Confetti::raining, &Confetti::SetRaining)
      .Property("piecesFalling", &Confetti::piecesFalling, &Confetti::SetPiecesFalling)
      .Property("starsFalling", &Confetti::starsFalling, &Confetti::SetStarsFalling);
}

namespace {

constexpr float kTwoPi = 6.2831853f;
// Pieces this far above the top edge (a share of the height) are out of sight.
constexpr float kOutOfSight = -0.05f;

// The game's bright colours: the loading bar's orange, a sunny yellow, a
// pink, a sky blue, a leaf green and a violet.
constexpr Color kColours[] = {
    Color::FromBytes(0xff, 0x9a, 0x2e), Color::FromBytes(0xff, 0xd2, 0x3f), Color::FromBytes(0xee, 0x42, 0x66),
    Color::FromBytes(0x4e, 0xa8, 0xde), Color::FromBytes(0x2e, 0xc4, 0x6d), Color::FromBytes(0x9b, 0x5d, 0xe5),
};

}  // namespace

float Confetti::Next() {
  // xorshift: quick, and the same rain every time.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return static_cast<float>(state_ >> 8) / 16777216.0f;
}

Confetti::Piece Confetti::NewPiece(float from, float to) {
  Piece p;
  // Positions are shares of the rectangle, y down from its top edge, so the
  // rain keeps its look when the rectangle changes shape (a phone turned).
  p.at = {Next(), from + (to - from) * Next()};
  const float seconds = std::max(0.5f, fallSeconds);
  p.fall = (0.85f + 0.45f * Next()) / seconds;
  p.swayPhase = kTwoPi * Next();
  p.swaySpeed = 1.5f + 2.0f * Next();
  p.swayWidth = pieceSize * (0.5f + 1.5f * Next());
  p.angle = kTwoPi * Next();
  p.spin = (Next() - 0.5f) * 6.0f;
  p.flip = kTwoPi * Next();
  p.flipSpeed = 4.0f + 6.0f * Next();
  p.color = kColours[static_cast<size_t>(Next() * float(std::size(kColours))) % std::size(kColours)];
  return p;
}

Confetti::Piece Confetti::NewStar(float from, float to) {
  Piece p = NewPiece(from, to);
  p.fall *= 0.8f;
  p.spin *= 0.3f;
  p.swayWidth *= 0.6f;
  return p;
}

void Confetti::Rain() {
  raining_ = true;
  // Half in sight at once, the others spread out above it, so that the
  // rain keeps coming evenly after the burst.
  for (int32_t i = static_cast<int32_t>(pieces_.size()); i < count; ++i)
    pieces_.push_back(i % 2 == 0 ? NewPiece(kOutOfSight, 0.5f) : NewPiece(-1.1f, kOutOfSight));
  if (!star) return;
  for (int32_t i = static_cast<int32_t>(stars_.size()); i < stars; ++i)
    stars_.push_back(i % 2 == 0 ? NewStar(kOutOfSight, 0.5f) : NewStar(-1.1f, kOutOfSight));
}

void Confetti::StopRaining() {
  raining_ = false;
  const auto above = [](const Piece& p) { return p.at.y < kOutOfSight; };
  pieces_.erase(std::remove_if(pieces_.begin(), pieces_.end(), above), pieces_.end());
  stars_.erase(std::remove_if(stars_.begin(), stars_.end(), above), stars_.end());
}

void Confetti::Clear() {
  raining_ = false;
  pieces_.clear();
  stars_.clear();
}

void Confetti::Update() {
  if (pieces_.empty() && stars_.empty()) return;
  const float dt = world().time().deltaTime();
  if (dt <= 0) return;
  Fall(pieces_, count, false, dt);
  Fall(stars_, stars, true, dt);
}

void Confetti::Fall(std::vector<Piece>& pieces, int32_t wanted, bool asStars, float dt) {
  for (size_t i = 0; i < pieces.size();) {
    Piece& p = pieces[i];
    p.at.y += p.fall * dt;
    p.swayPhase += p.swaySpeed * dt;
    p.angle += p.spin * dt;
    p.flip += p.flipSpeed * dt;
    if (p.at.y < 1.1f) {
      ++i;
    } else if (raining_ && static_cast<int32_t>(pieces.size()) <= wanted) {
      // Out of sight below: it comes again from above.
      p = asStars ? NewStar(-0.15f, kOutOfSight) : NewPiece(-0.15f, kOutOfSight);
      ++i;
    } else {
      pieces[i] = pieces.back();
      pieces.pop_back();
    }
  }
}

void Confetti::Render(RenderContext& context) {
  if (!context.renderer || (pieces_.empty() && stars_.empty())) return;
  const RectTransform* rt = rectTransform();
  if (!rt) return;
  const UiRect r = rt->rect();
  if (!(r.width > 0 && r.height > 0)) return;
  const Color tint = DrawColor();
  if (tint.a <= 0) return;

  std::vector<SDL_Vertex> vertices;
  vertices.reserve(pieces_.size() * 4);
  indices_.clear();
  const float half = pieceSize * 0.5f;
  for (const Piece& p : pieces_) {
    const glm::vec2 centre(r.x + p.at.x * r.width + p.swayWidth * std::sin(p.swayPhase),
                           r.y + r.height * (1.0f - p.at.y));
    // Paper turning over: its width shrinks to an edge and back, and its
    // back shows a little darker.
    const float turn = std::cos(p.flip);
    const float w = half * std::max(0.12f, std::fabs(turn)), h = half * 0.55f;
    const float c = std::cos(p.angle), s = std::sin(p.angle);
    const glm::vec2 along(c * w, s * w), across(-s * h, c * h);
    const float shade = turn >= 0 ? 1.0f : 0.8f;
    const SDL_Color colour = ToSdlColor(p.color * Color{shade, shade, shade, 1} * tint);
    const auto first = static_cast<int>(vertices.size());
    for (const glm::vec2& corner :
         {centre - along - across, centre - along + across, centre + along + across, centre + along - across}) {
      const glm::vec2 at = LocalToScreen(context, corner);
      vertices.push_back({{at.x, at.y}, colour, {0, 0}});
    }
    for (const int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(first + k);
  }
  if (!vertices.empty()) FillMesh(context.renderer, vertices, indices_);
  if (!stars_.empty()) RenderStars(context, r, tint);
}

void Confetti::RenderStars(RenderContext& context, const UiRect& r, const Color& tint) {
  Texture* picture = star.get().get();
  SDL_Texture* texture = picture ? picture->GetSdlTexture(context.renderer) : nullptr;
  if (!texture) return;
  PrepareTexture(texture);
  std::vector<SDL_Vertex> vertices;
  vertices.reserve(stars_.size() * 4);
  indices_.clear();
  const SDL_Color colour = ToSdlColor(tint);
  for (const Piece& p : stars_) {
    const glm::vec2 centre(r.x + p.at.x * r.width + p.swayWidth * std::sin(p.swayPhase),
                           r.y + r.height * (1.0f - p.at.y));
    // A twinkle: the star breathes a little as it falls.
    const float half = starSize * 0.5f * (0.9f + 0.1f * std::sin(p.flip));
    const float c = std::cos(p.angle) * half, s = std::sin(p.angle) * half;
    const glm::vec2 along(c, s), across(-s, c);
    const auto first = static_cast<int>(vertices.size());
    // Bottom-left, top-left, top-right, bottom-right, with the picture's top row up.
    const glm::vec2 corners[] = {centre - along - across, centre - along + across, centre + along + across,
                                 centre + along - across};
    const SDL_FPoint uv[] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    for (int k = 0; k < 4; ++k) {
      const glm::vec2 at = LocalToScreen(context, corners[k]);
      vertices.push_back({{at.x, at.y}, colour, uv[k]});
    }
    for (const int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(first + k);
  }
  DrawMesh(context.renderer, texture, vertices, indices_);
}

}  // namespace picturn
