#pragma once
// Moves a UI element by its anchored position between From and To, forward
// and back, under the played guard with a force flag each way.
#include <glm/vec2.hpp>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "game/motion/TweenComponent.h"

namespace picturn {

class UIPositionTween : public ValueTweenComponent<glm::vec2> {
  PICTURN_TYPE(UIPositionTween, ValueTweenComponent<glm::vec2>)

 public:
  Event OnReverseStart;
  Event OnReverseCompleted;
  Ref<RectTransform> rectTransform;

  // Every run goes the whole way from its own start, wherever the element stands.
  void PlayTween(bool force = false);
  void ReverseTween(bool force = false);
  void ToggleTween() { Played ? ReverseTween(false) : PlayTween(false); }
  void SetFrom();
  void SetTo();
  // Back at the start: every tween on the object stopped, the element at
  // From, Played and AutoLaunched clear. Also what a designer's reset does.
  void Reset();

  static constexpr TweenCallbacks kForward = {"UIPositionTween_onstarttween", "UIPositionTween_onupdatetween",
                                              "UIPositionTween_oncompletedtween"};
  static constexpr TweenCallbacks kReverse = {"UIPositionTween_onstartreversetween", "UIPositionTween_onupdatetween",
                                              "UIPositionTween_oncompletedreversetween"};

 protected:
  void OnEnable() override { AutoLaunched = Played = false; }
  void Start() override;
  void AutoPlay() override { PlayTween(false); }

 private:
  void OnUpdateTween(glm::vec2 position);
};

}  // namespace picturn
