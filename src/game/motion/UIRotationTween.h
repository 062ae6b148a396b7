#pragma once
// Turns a UI element between two sets of scene angles (degrees about x, y, z)
// by a value tween of the three numbers: 0 to 360 about z is one whole turn.
// It has no activation step: with AutoStart it plays once in its life.
#include <glm/vec3.hpp>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "game/motion/TweenComponent.h"

namespace picturn {

class UIRotationTween : public ValueTweenComponent<glm::vec3> {
  PICTURN_TYPE(UIRotationTween, ValueTweenComponent<glm::vec3>)

 public:
  Event OnStartReverse;
  Event OnCompletedReverse;
  Ref<RectTransform> rectTransform;

  void PlayTween(bool force = false);
  void ReverseTween();
  void ToggleTween() { Played ? ReverseTween() : PlayTween(false); }
  void SetFrom();
  void SetTo();
  // Ends every tween on the object where it stands; no field changes.
  void stop();
  // What a designer's reset does: From and To both at the current angles.
  void Reset();

  static constexpr TweenCallbacks kForward = {"UIRotationTween_onstarttween", "UIRotationTween_onupdatetween",
                                              "UIRotationTween_oncompletedtween"};
  static constexpr TweenCallbacks kReverse = {"UIRotationTween_onstartreversetween", "UIRotationTween_onupdatetween",
                                              "UIRotationTween_oncompletedreversetween"};

 protected:
  void Start() override;
  void AutoPlay() override { PlayTween(false); }

 private:
  void OnUpdateTween(glm::vec3 eulerAngles);
};

}  // namespace picturn
