#pragma once
// A second arrangement of a UI element for a portrait canvas (one taller than
// wide): its anchors, pivot, anchored position and size there. The element's
// own transform, as the scene gives it, is the landscape arrangement. The
// matching one is applied when the component is created and each time its
// canvas changes shape (a window resized, a phone turned), so a screen can
// stack what it shows side by side on a wide screen. With keepSize the size
// is left to the element's owner (a picture sized by code). What the owner
// changes while landscape becomes the landscape arrangement at the next turn;
// a position tween on the element itself would fight the arrangement, so
// screens slide as a whole. An element cloned while portrait takes the
// portrait arrangement for its landscape one: clone the landscape template.
#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/ui/Canvas.h"

namespace picturn {

class RectTransform;

class PortraitLayout : public Component, public CanvasShapeListener {
  PICTURN_TYPE(PortraitLayout, Component)

 public:
  glm::vec2 portraitAnchorMin{0.5f};
  glm::vec2 portraitAnchorMax{0.5f};
  glm::vec2 portraitPivot{0.5f};
  glm::vec2 portraitAnchoredPosition{0.0f};
  glm::vec2 portraitSizeDelta{100.0f};
  bool keepSize = false;

  void OnCanvasShapeChanged(const Canvas& canvas) override;
  bool portraitShown() const { return portrait_; }

 protected:
  void Awake() override;

 private:
  struct Arrangement {
    glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  };
  void Apply(const Arrangement& a);

  RectTransform* rect_ = nullptr;
  Arrangement landscape_{};
  bool portrait_ = false;
};

}  // namespace picturn
