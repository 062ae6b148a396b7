#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Render.h"
#include "engine/core/TypeBuilder.h"
#include "engine/media/TextureFields.h"
#include "engine/ui/LookCache.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDraw.h"

namespace picturn {

PICTURN_REGISTER(Image)

void Image::Describe(TypeBuilder<Image>& t) {
  t.Field("sprite", &Image::sprite)
      .Field("overrideSprite", &Image::overrideSprite)
      .Field("preserveAspect", &Image::preserveAspect)
      .Field("ringClip", &Image::ringClip)
      .Field("ringInner", &Image::ringInner)
      .Field("ringOuter", &Image::ringOuter);
}

namespace {
constexpr int kRingSegments = 96;  // smooth at the size of a full-screen ring

// A picture drawn whole, opaque and untinted, on the software renderer over a
// rectangle the size of the copy it came with (Texture::GetSdlTextureAtSize):
// that copy is what SDL's scaled copy of the picture shows there, the first
// time and kept, pixel for pixel, so it goes as a plain copy. False when that
// does not hold and the picture is drawn as usual.
bool CopyAtSize(SDL_Renderer* renderer, Texture& texture, const glm::vec2 (&c)[4], SDL_Color color) {
  if (color.r != 255 || color.g != 255 || color.b != 255 || color.a != 255) return false;
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !(info.flags & SDL_RENDERER_SOFTWARE) ||
      SDL_GetRenderTarget(renderer))
    return false;
  const int tw = texture.width(), th = texture.height();
  // As it is drawn straight, and as it is kept once cut to the output.
  UprightCopy straight, kept;
  if (!FindUprightCopy(renderer, tw, th, c, 0, 0, 1, 1, kCopyReach, straight) || !straight.shows ||
      !FindUprightCopy(renderer, tw, th, c, 0, 0, 1, 1, 0, kept) || !kept.shows)
    return false;
  const auto whole = [&](const SDL_Rect& r) { return r.x == 0 && r.y == 0 && r.w == tw && r.h == th; };
  const SDL_FRect &a = straight.dst, &b = kept.dst;
  if (!whole(straight.src) || !whole(kept.src) || a.x != b.x || a.y != b.y || a.w != b.w || a.h != b.h) return false;
  SDL_Texture* copy = texture.GetSdlTextureAtSize(renderer, int(a.w), int(a.h));
  if (!copy) return false;
  const SDL_Rect dst{int(a.x), int(a.y), int(a.w), int(a.h)};
  ScreenCopy(renderer, copy, nullptr, &dst);
  return true;
}
}  // namespace

void Image::Render(RenderContext& context) {
  if (!context.renderer) return;
  const std::shared_ptr<Sprite>& s = activeSprite();
  if (s && !s->texture()) return;
  const RectTransform* rt = rectTransform();
  if (!rt) return;
  UiRect r = rt->rect();
  if (!(r.width > 0 && r.height > 0)) return;
  const Color tint = DrawColor();
  if (tint.a <= 0) return;
  const SDL_Color col = ToSdlColor(tint);
  // Without a sprite the image is its colour over its rectangle (a bar, a
  // panel), with nothing to keep: a fill costs no more than a copy.
  SDL_Texture* tex = nullptr;
  float u0 = 0, u1 = 1, vTop = 0, vBottom = 1;
  if (s) {
    const SpriteRect& sr = s->rect();
    if (!(sr.width > 0 && sr.height > 0)) return;
    Texture& picture = *s->texture();
    if (!ringClip && !preserveAspect && picture.hasCopyAtSize(context.width, context.height) && sr.x == 0 &&
        sr.y == 0 && sr.width == float(picture.width()) && sr.height == float(picture.height())) {
      const glm::vec2 corners[4] = {LocalToScreen(context, {r.x, r.y}), LocalToScreen(context, {r.x, r.y + r.height}),
                                    LocalToScreen(context, {r.x + r.width, r.y + r.height}),
                                    LocalToScreen(context, {r.x + r.width, r.y})};
      if (CopyAtSize(context.renderer, picture, corners, col)) {
        look_.Clear();
        return;
      }
    }
    tex = s->texture()->GetSdlTexture(context.renderer);
    if (!tex) return;
    PrepareTexture(tex, s->texture()->opaque() && tint.a >= 1);
    if (preserveAspect) {  // the largest rectangle of the sprite's shape that fits, centred
      const float k = std::min(r.width / sr.width, r.height / sr.height);
      const glm::vec2 c = r.center();
      r = {c.x - sr.width * k * 0.5f, c.y - sr.height * k * 0.5f, sr.width * k, sr.height * k};
    }
    const float tw = float(s->texture()->width()), th = float(s->texture()->height());
    u0 = sr.x / tw, u1 = (sr.x + sr.width) / tw;
    vTop = 1 - (sr.y + sr.height) / th, vBottom = 1 - sr.y / th;
  } else {
    look_.Clear();
  }

  if (!ringClip) {
    const glm::vec2 corners[4] = {LocalToScreen(context, {r.x, r.y}), LocalToScreen(context, {r.x, r.y + r.height}),
                                  LocalToScreen(context, {r.x + r.width, r.y + r.height}),
                                  LocalToScreen(context, {r.x + r.width, r.y})};
    if (tex)
      look_.DrawQuad(context.world.Get<LookCaches>().For(context), tex, s->texture()->contentStamp(), corners, u0, vTop,
                     u1, vBottom, col);
    else FillQuad(context.renderer, corners, col);
    return;
  }

  const float half = r.width * 0.5f;
  const float inner = std::max(0.0f, ringInner) * half, outer = std::max(0.0f, ringOuter) * half;
  if (!(outer > inner)) return;
  const glm::vec2 c = r.center();
  // The sprite lies flat over the rectangle; the ring shows the band of it.
  const auto vertex = [&](glm::vec2 local) {
    const glm::vec2 p = LocalToScreen(context, local);
    const float fx = (local.x - r.x) / r.width, fy = (local.y - r.y) / r.height;
    return SDL_Vertex{{p.x, p.y}, col, {u0 + (u1 - u0) * fx, vBottom + (vTop - vBottom) * fy}};
  };
  std::vector<SDL_Vertex> v;
  std::vector<int> idx;
  v.reserve((kRingSegments + 1) * 2);
  idx.reserve(kRingSegments * 6);
  if (inner <= 0) {
    // A full disc is a fan round one centre vertex: a band of triangles whose
    // inner corners all coincide is misread as rectangles by the software renderer.
    v.push_back(vertex(c));
    for (int i = 0; i <= kRingSegments; ++i) {
      const float a = 2.0f * float(M_PI) * float(i) / kRingSegments;
      v.push_back(vertex(c + glm::vec2(std::cos(a), std::sin(a)) * outer));
    }
    for (int i = 0; i < kRingSegments; ++i) idx.insert(idx.end(), {0, i + 1, i + 2});
  } else {
    for (int i = 0; i <= kRingSegments; ++i) {
      const float a = 2.0f * float(M_PI) * float(i) / kRingSegments;
      const glm::vec2 dir(std::cos(a), std::sin(a));
      v.push_back(vertex(c + dir * inner));
      v.push_back(vertex(c + dir * outer));
    }
    for (int i = 0; i < kRingSegments; ++i) {
      const int a = 2 * i;
      idx.insert(idx.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
  }
  if (tex) look_.DrawMesh(context.world.Get<LookCaches>().For(context), tex, s->texture()->contentStamp(), v, idx);
  else FillMesh(context.renderer, v, idx);
}

}  // namespace picturn
