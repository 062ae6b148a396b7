/*
 * Gives drawable UI elements their final colour and their place on screen. ScreenCorners takes the
 * rectangle in local space and sends each corner through LocalToScreen, so a turned or scaled
 * element gives a turned or scaled quad.
 */
#include "engine/ui/Graphic.h"

#include <glm/mat4x4.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Render.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace picturn {

PICTURN_REGISTER(Graphic)

void Graphic::Describe(TypeBuilder<Graphic>& t) {
  t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

Color Graphic::DrawColor() const {
  Color c = color * stateTint_;
  // Fading multiplies: a colour alpha of 0.8 under groups worth 0.5 is drawn at 0.4 when the state
  // tint is opaque.
  c.a *= CanvasGroup::AlphaAt(gameObject());
  return c;
}

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(&transform()); }

glm::vec2 Graphic::LocalToScreen(const RenderContext& context, glm::vec2 local) const {
  const glm::vec4 w = transform().localToWorldMatrix() * glm::vec4(local, 0.0f, 1.0f);
  return WorldToScreen(glm::vec3(w), {float(context.width), float(context.height)});
}

bool Graphic::ScreenCorners(const RenderContext& context, glm::vec2 (&out)[4]) const {
  const RectTransform* rt = rectTransform();
  if (!rt) return false;
  const UiRect r = rt->rect();
  // Written as a negated test so that a NaN size is turned away too; out is then left unset.
  if (!(r.width > 0 && r.height > 0)) return false;
  out[0] = LocalToScreen(context, {r.x, r.y});
  out[1] = LocalToScreen(context, {r.x, r.y + r.height});
  out[2] = LocalToScreen(context, {r.x + r.width, r.y + r.height});
  out[3] = LocalToScreen(context, {r.x + r.width, r.y});
  return true;
}

}  // namespace picturn
