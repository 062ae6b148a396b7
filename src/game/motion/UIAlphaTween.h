#pragma once
// Fades a UI element through the canvas group on its object, From to To and
// back. No played guard: every call starts a run of its own.
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "game/motion/TweenComponent.h"

namespace picturn {

class UIAlphaTween : public ValueTweenComponent<float> {
  PICTURN_TYPE(UIAlphaTween, ValueTweenComponent<float>)

 public:
  Event OnReverseStart;
  Event OnReverseCompleted;
  Ref<CanvasGroup> canvasGroup;

  void PlayTween();
  void ReverseTween();
  void SetFrom();
  void SetTo();
  // Ends every tween on the object where it stands; with AutoStart the fade
  // plays again from From on the next frame.
  void Stop();
  // What a designer's reset does: From and To both at the current alpha.
  void Reset();

  static constexpr TweenCallbacks kForward = {"UIAlphaTween_onstarttween", "UIAlphaTween_onupdatetween",
                                              "UIAlphaTween_oncompletedtween"};
  static constexpr TweenCallbacks kReverse = {"UIAlphaTween_onstartreversetween", "UIAlphaTween_onupdatetween",
                                              "UIAlphaTween_oncompletedreversetween"};

 protected:
  void OnEnable() override { AutoLaunched = false; }
  void Start() override;
  void AutoPlay() override { PlayTween(); }

 private:
  void OnUpdateTween(float alpha);
};

}  // namespace picturn
