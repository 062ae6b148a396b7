#include "engine/ui/KeptLook.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/LookCache.h"
#include "engine/ui/UiDraw.h"

namespace picturn {

// Two looks are the same when they differ by no more than the rasteriser
// can tell, however far apart on screen they are.
constexpr float kSameLook = 1.0f / 64;

bool KeptLook::Key::Matches(const Key& o, float scale) const {
  if (content != o.content || texture != o.texture || color.r != o.color.r || color.g != o.color.g ||
      color.b != o.color.b || color.a != o.color.a || indices != o.indices || vertices.size() != o.vertices.size())
    return false;
  const float tolerance = kSameLook * std::max(1.0f, scale);
  for (size_t i = 0; i < vertices.size(); ++i) {
    const SDL_Vertex &a = vertices[i], &b = o.vertices[i];
    if (std::fabs(a.position.x - b.position.x * scale) > tolerance ||
        std::fabs(a.position.y - b.position.y * scale) > tolerance || a.tex_coord.x != b.tex_coord.x ||
        a.tex_coord.y != b.tex_coord.y)
      return false;
  }
  return true;
}

bool KeptLook::Key::MatchesScaled(const Key& o, float& scale) const {
  const float width = right - left, keptWidth = o.right - o.left;
  if (!(width > 0 && keptWidth > 0)) return false;
  scale = width / keptWidth;
  // Grown or shrunk this much, a copy of the kept look still looks right: a
  // press, a pop or a bounce; beyond it the pixels would show.
  if (!(scale > 0.75f && scale < 1.25f)) return false;
  if (std::fabs(scale - 1) < 1e-4f) scale = 1;
  return Matches(o, scale);
}

KeptLook::KeptLook() : quad_(kQuadVertices), quadIndices_(std::begin(kQuadIndices), std::end(kQuadIndices)) {}
KeptLook::~KeptLook() {
  if (cache_) cache_->Release(*this);
}

void KeptLook::Clear() {
  if (cache_) cache_->Release(*this);
  Forget();
  last_.texture = nullptr;
  uprightLast_.texture = nullptr;
}

void KeptLook::Forget() {
  DropFull();
  cache_ = nullptr;
  picture_ = nullptr;
  pictureW_ = pictureH_ = 0;
  keptValid_ = uprightValid_ = false;
}

bool KeptLook::Adopt(LookCache& looks) {
  if (drawnWith_ != &looks) {
    Clear();
    drawnWith_ = &looks;
    lastDrawn_ = 0;
  }
  drawnBefore_ = lastDrawn_;
  lastDrawn_ = looks.Tick();
  return looks.keeps() && !SDL_GetRenderTarget(looks.renderer());
}

void KeptLook::DropFull() { std::vector<Uint32>().swap(full_); }

bool KeptLook::MakePicture(LookCache& looks, int w, int h) {
  // A picture counted with the pixels of a fade is made anew, counted alone.
  if (picture_ && pictureW_ == w && pictureH_ == h && full_.empty()) return true;
  DropFull();
  SDL_Texture* made = looks.Make(*this, w, h, drawnBefore_);  // lets go of the one it had
  if (!made) return false;
  cache_ = &looks;
  picture_ = made;
  pictureW_ = w, pictureH_ = h;
  return true;
}

template <class DrawInto>
bool KeptLook::Rebuild(LookCache& looks, int w, int h, const DrawInto& draw) {
  if (!MakePicture(looks, w, h)) return false;
  SDL_Renderer* renderer = looks.renderer();
  if (SDL_SetRenderTarget(renderer, picture_) != 0) {
    Clear();
    return false;
  }
  draw(renderer);
  SDL_SetRenderTarget(renderer, nullptr);
  MarkTextureChanged(picture_);  // the screen's recorder tells this look from the one before
  ++builds_;
  return true;
}

void KeptLook::CopyPicture(const SDL_Rect* dst, const SDL_FRect* scaledDst) {
  SDL_Renderer* renderer = cache_->renderer();
  if (scaledDst) ScreenCopy(renderer, picture_, nullptr, scaledDst);
  else ScreenCopy(renderer, picture_, nullptr, dst);
  cache_->Drawn(*this, lastDrawn_);
  ++copies_;
}

void KeptLook::DrawQuad(LookCache& looks, SDL_Texture* texture, uint64_t content, const glm::vec2 (&c)[4], float u0,
                        float vTop, float u1, float vBottom, SDL_Color color) {
  SDL_Renderer* renderer = looks.renderer();
  UprightCopy copy;
  if (FindUprightCopy(renderer, texture, c, u0, vTop, u1, vBottom, kCopyReach, copy)) {
    if (!copy.shows) return;
    // Upright: kept when drawn grown or shrunk (the software renderer scales
    // a copy pixel by pixel, a plain copy goes row by row), else copied.
    if (!DrawUpright(looks, texture, content, copy, c, u0, vTop, u1, vBottom, color)) {
      if (picture_ && !uprightValid_) Clear();  // upright again: the turned look is no use
      CopyFound(renderer, texture, copy, color);
    }
    return;
  }
  for (const glm::vec2& p : c)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
  SDL_Vertex v[kQuadVertices];
  QuadAroundCentre(c, u0, vTop, u1, vBottom, color, v);
  quad_.assign(v, v + kQuadVertices);
  if (!Draw(looks, texture, content, quad_, quadIndices_))
    picturn::DrawQuad(renderer, texture, c, u0, vTop, u1, vBottom, color);
}

void KeptLook::DrawMesh(LookCache& looks, SDL_Texture* texture, uint64_t content,
                        const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices) {
  if (!Draw(looks, texture, content, vertices, indices))
    picturn::DrawMesh(looks.renderer(), texture, vertices, indices);
}

bool KeptLook::Draw(LookCache& looks, SDL_Texture* texture, uint64_t content, const std::vector<SDL_Vertex>& vertices,
                    const std::vector<int>& indices) {
  if (!MakeKey(looks, texture, content, vertices, indices)) return false;
  float scale = 1;
  bool kept = keptValid_ && next_.MatchesScaled(kept_, scale);
  // Grown or shrunk by less than half a pixel (the last swings of an elastic
  // bounce): the kept look as it stands, a plain copy rather than a scaled one.
  if (kept && std::fabs(scale - 1) * float(std::max(pictureW_, pictureH_)) < 0.5f) scale = 1;
  // Come to rest at another size (a pop that ends grown, or a look first
  // kept in the middle of a bounce): kept anew at that size, since a grown
  // copy costs the software renderer several plain ones.
  if (kept && scale != 1 && next_.Matches(last_)) kept = false;
  // A new look is drawn straight the first time and kept once it is drawn
  // the same way again: what moves every frame is never kept. One that only
  // slides, grows or shrinks is the kept look copied there at that size.
  if (!kept) {
    scale = 1;
    if (!(next_.Matches(last_) && Build(looks))) {
      std::swap(last_, next_);
      return false;
    }
  }
  if (scale == 1) {
    const SDL_Rect dst{int(std::lround(next_.left - keptFractionX_)), int(std::lround(next_.top - keptFractionY_)),
                       pictureW_, pictureH_};
    CopyPicture(&dst, nullptr);
  } else {
    const SDL_FRect dst{next_.left - keptFractionX_ * scale, next_.top - keptFractionY_ * scale, pictureW_ * scale,
                        pictureH_ * scale};
    CopyPicture(nullptr, &dst);
    ++scaledCopies_;
  }
  std::swap(last_, next_);
  return true;
}

bool KeptLook::MakeKey(LookCache& looks, SDL_Texture* texture, uint64_t content,
                       const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices) {
  SDL_Renderer* renderer = looks.renderer();
  if (!renderer || !texture || vertices.empty()) return false;
  if (!Adopt(looks)) return false;
  const SDL_Color color = vertices.front().color;
  float x0 = vertices.front().position.x, y0 = vertices.front().position.y, x1 = x0, y1 = y0;
  for (const SDL_Vertex& v : vertices) {
    if (!Finite(v)) return false;
    if (v.color.r != color.r || v.color.g != color.g || v.color.b != color.b || v.color.a != color.a) return false;
    x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
    y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
  }
  for (int i : indices)
    if (i < 0 || size_t(i) >= vertices.size()) return false;
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(renderer, &outW, &outH);
  // Kept whole, off-screen parts included, so that a picture sliding in stays
  // the same look; one larger than the screen is not worth its memory.
  if (double(x1 - x0 + 2) * double(y1 - y0 + 2) > double(outW) * double(outH)) return false;
  next_.content = content;
  next_.texture = texture;
  next_.color = color;
  next_.left = x0, next_.top = y0, next_.right = x1, next_.bottom = y1;
  next_.indices.assign(indices.begin(), indices.end());
  next_.vertices.resize(vertices.size());
  for (size_t i = 0; i < vertices.size(); ++i) {
    next_.vertices[i] = vertices[i];
    next_.vertices[i].position.x -= x0;
    next_.vertices[i].position.y -= y0;
  }
  return true;
}

bool KeptLook::Build(LookCache& looks) {
  const float originX = std::floor(next_.left), originY = std::floor(next_.top);
  const int w = int(std::ceil(next_.right) - originX), h = int(std::ceil(next_.bottom) - originY);
  if (w <= 0 || h <= 0) return false;
  const bool built = Rebuild(looks, w, h, [&](SDL_Renderer* renderer) {
    uprightValid_ = false;
    SDL_SetTextureBlendMode(picture_, SDL_BLENDMODE_BLEND);
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetRenderDrawColor(renderer, &r, &g, &b, &a);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderClear(renderer);
    SDL_SetRenderDrawColor(renderer, r, g, b, a);
    // The picture goes in tinted, alpha and all, without blending; the blend
    // onto the screen comes when the kept picture is copied, which is then a
    // plain blended copy (a tinted copy goes pixel by pixel in the software
    // renderer).
    keptFractionX_ = next_.left - originX, keptFractionY_ = next_.top - originY;
    scratch_ = next_.vertices;
    for (SDL_Vertex& v : scratch_) v.position.x += keptFractionX_, v.position.y += keptFractionY_;
    SDL_Texture* texture = next_.texture;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(texture, &blend);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    picturn::DrawMesh(renderer, texture, scratch_, next_.indices);
    SDL_SetTextureBlendMode(texture, blend);
  });
  if (!built) return false;
  kept_ = next_;
  keptValid_ = true;
  return true;
}

bool KeptLook::UprightKey::operator==(const UprightKey& o) const {
  return content == o.content && texture == o.texture && color.r == o.color.r && color.g == o.color.g &&
         color.b == o.color.b && color.a == o.color.a && src.x == o.src.x && src.y == o.src.y && src.w == o.src.w &&
         src.h == o.src.h && w == o.w && h == o.h;
}

bool KeptLook::UprightKey::SameShape(const UprightKey& o) const {
  UprightKey tinted = o;
  tinted.color = color;
  return *this == tinted;
}

bool KeptLook::DrawUpright(LookCache& looks, SDL_Texture* texture, uint64_t content, const UprightCopy& found,
                           const glm::vec2 (&c)[4], float u0, float vTop, float u1, float vBottom, SDL_Color color) {
  if (!Adopt(looks)) return false;
  SDL_Renderer* renderer = looks.renderer();
  // Kept as much of it as shows, so that a picture larger than the screen
  // (a background covering it) costs no more than the screen.
  UprightCopy copy = found;
  if (found.beyond && !(FindUprightCopy(renderer, texture, c, u0, vTop, u1, vBottom, 0, copy) && copy.shows))
    return false;
  // The renderer puts a copy at whole pixels, dropping the fractions.
  UprightKey next{content, texture, color, copy.src, int(copy.dst.w), int(copy.dst.h)};
  if (next.w <= 0 || next.h <= 0) return false;
  if (next.w == copy.src.w && next.h == copy.src.h) return false;  // drawn at its size: a copy is the cheapest
  // A new size is drawn straight the first time and kept once it is drawn
  // the same way again: a picture that grows every frame is never kept.
  const SDL_Rect dst{int(copy.dst.x), int(copy.dst.y), next.w, next.h};
  // Its tint or fade changed since the last frame while its shape held (a
  // fade changes every frame): blended from its pixels at full strength. One
  // reaching beyond the output is drawn straight, as SDL cuts it.
  if (!found.beyond && next.SameShape(uprightLast_) && !(next == uprightLast_)) {
    uprightLast_ = next;
    return Fade(looks, next, dst);
  }
  if (!(uprightValid_ && next == upright_)) {
    if (!(next == uprightLast_ && BuildUpright(looks, next))) {
      uprightLast_ = next;
      return false;
    }
  }
  uprightLast_ = next;
  CopyPicture(&dst, nullptr);
  return true;
}

bool KeptLook::BuildUpright(LookCache& looks, const UprightKey& key) {
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  const bool built = Rebuild(looks, key.w, key.h, [&](SDL_Renderer* renderer) {
    keptValid_ = false;
    // Scaled in as SDL would scale it onto the screen, tint and alpha laid in,
    // without blending: every pixel of the kept picture is written.
    SDL_GetTextureBlendMode(key.texture, &blend);
    SDL_SetTextureBlendMode(key.texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(key.texture, key.color.r, key.color.g, key.color.b);
    SDL_SetTextureAlphaMod(key.texture, key.color.a);
    SDL_RenderCopy(renderer, key.texture, &key.src, nullptr);
    SDL_SetTextureBlendMode(key.texture, blend);
  });
  if (!built) return false;
  // An opaque picture shown whole stays a copy without blending.
  const bool opaque = blend == SDL_BLENDMODE_NONE && key.color.a == 255;
  SDL_SetTextureBlendMode(picture_, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  upright_ = key;
  uprightValid_ = true;
  return true;
}

bool KeptLook::Fade(LookCache& looks, const UprightKey& key, const SDL_Rect& dst) {
  // SDL's blend of a faded or tinted copy is what ScreenBlendPremultiplied
  // sums. An untinted one goes through another blitter, which rounds
  // otherwise, and one copied without blending blends nothing: both are
  // drawn straight.
  const SDL_Color c = key.color;
  if (c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255) return false;
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  SDL_GetTextureBlendMode(key.texture, &blend);
  if (blend != SDL_BLENDMODE_BLEND) return false;
  const PixelFade fade(looks.format(), key.color);
  if (!fade.fades()) return false;
  SDL_Renderer* renderer = looks.renderer();
  const size_t pixels = size_t(key.w) * size_t(key.h);
  if (!(picture_ && !full_.empty() && fullKey_.SameShape(key))) {
    // At full strength, scaled as SDL scales it before it fades and blends
    // it, drawn into a target of its own and read back.
    std::vector<Uint32> full(pixels);
    SDL_Texture* target = SDL_CreateTexture(renderer, looks.format(), SDL_TEXTUREACCESS_TARGET, key.w, key.h);
    if (!target) return false;
    bool read = SDL_SetRenderTarget(renderer, target) == 0;
    if (read) {
      Uint8 r = 255, g = 255, b = 255, a = 255;
      SDL_GetTextureColorMod(key.texture, &r, &g, &b);
      SDL_GetTextureAlphaMod(key.texture, &a);
      SDL_SetTextureBlendMode(key.texture, SDL_BLENDMODE_NONE);
      SDL_SetTextureColorMod(key.texture, 255, 255, 255);
      SDL_SetTextureAlphaMod(key.texture, 255);
      SDL_RenderCopy(renderer, key.texture, &key.src, nullptr);
      SDL_SetTextureBlendMode(key.texture, blend);
      SDL_SetTextureColorMod(key.texture, r, g, b);
      SDL_SetTextureAlphaMod(key.texture, a);
      read = SDL_RenderReadPixels(renderer, nullptr, looks.format(), full.data(), key.w * int(sizeof(Uint32))) == 0;
      SDL_SetRenderTarget(renderer, nullptr);
    }
    SDL_DestroyTexture(target);
    if (!read) return false;
    // The faded picture, with the pixels at full strength counted beside it.
    SDL_Texture* made =
        looks.Make(*this, key.w, key.h, drawnBefore_, pixels * sizeof(Uint32), SDL_TEXTUREACCESS_STREAMING);
    if (!made) return false;
    cache_ = &looks;
    picture_ = made;
    pictureW_ = key.w, pictureH_ = key.h;
    keptValid_ = uprightValid_ = false;
    full_ = std::move(full);
    fullKey_ = key;
  }
  void* out = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(picture_, nullptr, &out, &pitch) != 0) {
    Clear();
    return false;
  }
  for (int y = 0; y < key.h; ++y)
    fade.RowPremultiplied(&full_[size_t(y) * size_t(key.w)],
                          reinterpret_cast<Uint32*>(static_cast<Uint8*>(out) + size_t(y) * size_t(pitch)), key.w);
  SDL_UnlockTexture(picture_);
  MarkTextureChanged(picture_);
  ScreenBlendPremultiplied(renderer, picture_, dst);
  cache_->Drawn(*this, lastDrawn_);
  ++copies_;
  ++fades_;
  return true;
}

}  // namespace picturn
