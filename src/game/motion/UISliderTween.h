#pragma once
// Fills or empties the slider on its object smoothly: a run from StartValue
// to the value asked for, or by an amount from where the bar rests. A run
// asked for while one is going is dropped. The bar shows values clamped to
// its range; the engine runs to the value as given.
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Slider.h"
#include "game/motion/TweenComponent.h"

namespace picturn {

class UISliderTween : public TweenSettings<TweenComponent> {
  PICTURN_TYPE(UISliderTween, TweenSettings<TweenComponent>)

 public:
  float StartValue = 0;
  Ref<Slider> _slider;
  bool isPlaying = false;
  float _endValue = 0;

  void AddPlayTween(float ammount) { PlayTween(StartValue + ammount); }
  void PlayTween(float endValue);
  // A fixed exercise: from a quarter of the maximum to three quarters.
  void Test();

  static constexpr TweenCallbacks kRun = {"UISliderTween_onstarttween", "UISliderTween_onupdatetween",
                                          "UISliderTween_oncompletedtween"};

 protected:
  void Awake() override { _slider = GetComponent<Slider>(); }
  void OnEnable() override;

 private:
  void OnUpdateTween(float value);
};

// Clamped to the slider's range as it is now.
float ClampToSlider(const Slider& slider, float value);

}  // namespace picturn
