#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Render.h"
#include "engine/core/TypeBuilder.h"
#include "engine/media/TextureFields.h"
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
}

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
    if (tex) look_.DrawQuad(context.renderer, tex, s->texture()->contentStamp(), corners, u0, vTop, u1, vBottom, col);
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
  if (tex) look_.DrawMesh(context.renderer, tex, s->texture()->contentStamp(), v, idx);
  else FillMesh(context.renderer, v, idx);
}

}  // namespace picturn
