#pragma once
// Tints a UI graphic (image, raw image or text label) From to To and back,
// under the played guard: a run towards the end the element was last sent to
// is refused.
#include "engine/base/Color.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "game/motion/TweenComponent.h"

namespace picturn {

class UIColorTween : public ValueTweenComponent<Color> {
  PICTURN_TYPE(UIColorTween, ValueTweenComponent<Color>)

 public:
  Event OnStartReverse;
  Event OnCompletedReverse;
  Ref<Graphic> image;

  void PlayTween();
  void ReverseTween();
  void ToggleTween() { Played ? ReverseTween() : PlayTween(); }
  // What a designer's reset does: From and To both at the current tint.
  void Reset();

  static constexpr TweenCallbacks kForward = {"UIColorTween_onstarttween", "UIColorTween_onupdatetween",
                                              "UIColorTween_oncompletedtween"};
  static constexpr TweenCallbacks kReverse = {"UIColorTween_onstarttweenreverse", "UIColorTween_onupdatetween",
                                              "UIColorTween_oncompletedtweenreverse"};

 protected:
  void OnEnable() override { AutoLaunched = Played = false; }
  void Start() override;
  void AutoPlay() override { PlayTween(); }

 private:
  void OnUpdateTween(Color color);
};

}  // namespace picturn
