#pragma once
// A drawable UI element with a tint colour (image, raw image, text label);
// raycast targets are what the pointer can hit.
#include <array>

#include <glm/vec2.hpp>

#include "engine/base/Color.h"
#include "engine/core/Component.h"

namespace picturn {

class RectTransform;
struct RenderContext;

class Graphic : public Component {
  PICTURN_TYPE(Graphic, Component)

 public:
  Color color = Color::White();
  bool raycastTarget = true;

  // The tint a control lays over its target graphic (pressed, disabled),
  // apart from color so that colour tweens and controls do not fight.
  void SetStateTint(const Color& tint) { stateTint_ = tint; }
  const Color& stateTint() const { return stateTint_; }

  // color x state tint x the alpha of the canvas groups above.
  Color DrawColor() const;
  RectTransform* rectTransform() const;

 protected:
  // The element's rectangle corners as screen pixels: bottom-left, top-left,
  // top-right, bottom-right; false when there is nothing to draw.
  bool ScreenCorners(const RenderContext& context, glm::vec2 (&out)[4]) const;
  // A point of the element's local space on screen.
  glm::vec2 LocalToScreen(const RenderContext& context, glm::vec2 local) const;

 private:
  Color stateTint_ = Color::White();
};

}  // namespace picturn
