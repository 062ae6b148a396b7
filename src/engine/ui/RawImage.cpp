/*
 * Draws a texture through a rectangle in texture units, repeating it where the rectangle leaves
 * the unit square. Render turns away input that cannot be drawn, finds which whole copies of the
 * texture the rectangle touches, and draws one quad for the visible part of each, with its corners
 * mapped to the screen by LocalToScreen.
 */
#include "engine/ui/RawImage.h"

#include <cmath>

#include "engine/core/Render.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/media/TextureFields.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDraw.h"

namespace picturn {

PICTURN_REGISTER(RawImage)

void RawImage::Describe(TypeBuilder<RawImage>& t) {
  t.Field("texture", &RawImage::texture).Property("uvRect", &RawImage::uvRect, &RawImage::SetUvRect);
}

namespace {
constexpr double kMaxTiles = 4096;  // beyond this a texture rectangle is a mistake, not a pattern
}

void RawImage::Render(RenderContext& context) {
  if (!context.renderer || !texture) return;
  const RectTransform* rt = rectTransform();
  if (!rt) return;
  const UiRect r = rt->rect();
  const UiRect uv = uvRect_;
  // Written as a negated test so that a NaN size is turned away as well, since each comparison
  // with NaN is false.
  if (!(r.width > 0 && r.height > 0 && uv.width > 0 && uv.height > 0)) return;
  if (!std::isfinite(uv.x) || !std::isfinite(uv.y)) return;
  const Color tint = DrawColor();
  if (tint.a <= 0) return;
  // The copies touched, end exclusive: x = 0.5 with width 1 gives i0 = 0 and i1 = 2, so two
  // columns, each showing half the texture.
  const double i0 = std::floor(double(uv.x)), i1 = std::ceil(double(uv.x) + uv.width);
  const double j0 = std::floor(double(uv.y)), j1 = std::ceil(double(uv.y) + uv.height);
  if ((i1 - i0) * (j1 - j0) > kMaxTiles) {
    world().log().Errorf("RawImage on {}: a texture rectangle {} x {} repeats too often to draw", gameObject().Path(),
                         uv.width, uv.height);
    return;
  }
  SDL_Texture* tex = texture->GetSdlTexture(context.renderer);
  if (!tex) return;
  PrepareTexture(tex, texture->opaque() && tint.a >= 1);  // a video's pictures need no blending
  const SDL_Color col = ToSdlColor(tint);
  // SDL repeats nothing by itself: one quad per whole copy of the texture
  // that the rectangle touches, each showing the part of that copy in view.
  for (double i = i0; i < i1; ++i) {
    const double a = std::max(double(uv.x), i), b = std::min(double(uv.x) + uv.width, i + 1);
    if (b <= a) continue;
    const float x0 = r.x + float((a - uv.x) / uv.width) * r.width, x1 = r.x + float((b - uv.x) / uv.width) * r.width;
    for (double j = j0; j < j1; ++j) {
      const double c = std::max(double(uv.y), j), d = std::min(double(uv.y) + uv.height, j + 1);
      if (d <= c) continue;
      const float y0 = r.y + float((c - uv.y) / uv.height) * r.height;
      const float y1 = r.y + float((d - uv.y) / uv.height) * r.height;
      const glm::vec2 corners[4] = {LocalToScreen(context, {x0, y0}), LocalToScreen(context, {x0, y1}),
                                    LocalToScreen(context, {x1, y1}), LocalToScreen(context, {x1, y0})};
      // The rectangle counts v upwards but the quad takes it from the top, hence the flip: showing
      // 0 to 0.25 of a copy gives vTop = 0.75 and vBottom = 1.
      DrawQuad(context.renderer, tex, corners, float(a - i), float(1 - (d - j)), float(b - i), float(1 - (c - j)), col);
    }
  }
}

}  // namespace picturn
