#pragma once
// Carries its UI element from where it stood when created onto a target
// element, taking on the target's scene position and rotation, and back. It
// tweens one number from 0 to 1 and places the element between its starting
// pose and the target's pose as it is at that moment, so a moving target is
// followed. The element's scale is never changed.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "game/motion/TweenComponent.h"

namespace picturn {

class UITransformToObjectTween : public TweenSettings<AutoStartTween> {
  PICTURN_TYPE(UITransformToObjectTween, TweenSettings<AutoStartTween>)

 public:
  Ref<RectTransform> Target;
  Event OnReverseStart;
  Event OnReverseCompleted;
  Ref<RectTransform> rectTransform;
  glm::vec2 OriginalPosition{0.0f};
  glm::quat OriginalRotation{0.0f, 0.0f, 0.0f, 0.0f};
  bool Played = false;

  void PlayTween();
  void ReverseTween();
  void ToggleTween() { Played ? ReverseTween() : PlayTween(); }

  static constexpr TweenCallbacks kForward = {"UITransformToObjectTween_onstarttween",
                                              "UITransformToObjectTween_onupdatetween",
                                              "UITransformToObjectTween_oncompletedtween"};
  static constexpr TweenCallbacks kReverse = {"UITransformToObjectTween_onstartreversetween",
                                              "UITransformToObjectTween_onupdatetween",
                                              "UITransformToObjectTween_oncompletedreversetween"};

 protected:
  void Awake() override;
  void OnEnable() override;
  void AutoPlay() override { PlayTween(); }

 private:
  bool Ready();
  void Run(bool forward);
  void OnUpdateTween(float value);
};

}  // namespace picturn
