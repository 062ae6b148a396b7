#pragma once
// Moves the slider on its object smoothly from the value it had when the
// object was shown (then from the end of each run) to the value asked for.
// A run asked for while one is going is dropped.
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Slider.h"
#include "game/motion/TweenComponent.h"

namespace picturn {

class UISliderToTween : public TweenSettings<TweenComponent> {
  PICTURN_TYPE(UISliderToTween, TweenSettings<TweenComponent>)

 public:
  Ref<Slider> _slider;
  float _currentValue = 0;
  bool isPlaying = false;
  float _endValue = 0;

  void PlayTween(float endValue);
  // A fixed exercise: from a quarter of the maximum to three quarters.
  void Test();

  static constexpr TweenCallbacks kRun = {"UISliderToTween_onstarttween", "UISliderToTween_onupdatetween",
                                          "UISliderToTween_oncompletedtween"};

 protected:
  void Awake() override { _slider = GetComponent<Slider>(); }
  void OnEnable() override;

 private:
  void OnUpdateTween(float value);
};

}  // namespace picturn
