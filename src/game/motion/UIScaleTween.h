#pragma once
// Scales a UI element from wherever its scale stands to To (forward) or to
// From (reverse), under the played guard; it also pauses, resumes and stops
// every tween of its object and keeps a playing flag. The puzzles' help zoom:
// PlayTween while the help button is held, ReverseTween when it is let go.
#include <glm/vec3.hpp>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "game/motion/TweenComponent.h"

namespace picturn {

class UIScaleTween : public ValueTweenComponent<glm::vec3> {
  PICTURN_TYPE(UIScaleTween, ValueTweenComponent<glm::vec3>)

 public:
  UIScaleTween() { From = To = glm::vec3(1.0f); }

  Event OnStartReverse;
  Event OnCompletedReverse;
  Ref<RectTransform> rectTransform;

  void PlayTween(bool reset = false);
  void ReverseTween();
  void ToggleTween() { Played ? ReverseTween() : PlayTween(false); }
  void SetFrom();
  void SetTo();
  // Back at rest at From with Played clear; running tweens go on.
  void ResetPositions();
  // As if a forward run had been made: the next ReverseTween runs.
  void SetAsReversed();
  // A flag the component keeps (not a query of the engine): true from a run
  // started, or Resume; false after Pause or the end of a run.
  bool IsPlaying() const { return isPlaying; }
  // Pause, Resume and Stop act on every tween of the object, also those of
  // other tween components on it.
  void Pause();
  void Resume();
  void Stop();
  // What a designer's reset does: From and To both at the current scale.
  void Reset();

  bool isPlaying = false;

  static constexpr TweenCallbacks kForward = {"UIScaleTween_onstarttween", "UIScaleTween_onupdatetween",
                                              "UIScaleTween_oncompletedtween"};
  static constexpr TweenCallbacks kReverse = {"UIScaleTween_onstarttweenreverse", "UIScaleTween_onupdatetweenreverse",
                                              "UIScaleTween_oncompletedtweenreverse"};

 protected:
  void OnEnable() override;
  void Start() override;
  void AutoPlay() override { PlayTween(false); }

 private:
  void OnUpdateTween(glm::vec3 scale);
};

}  // namespace picturn
