/*
 * Runs a slider from StartValue to a requested value, and defines the clamp used for both slider
 * tweens. Activation brings StartValue into range and shows it, PlayTween starts a run unless one
 * is going, each update writes a clamped value, and completion makes the clamped end the next
 * StartValue.
 */
#include "game/motion/UISliderTween.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"

namespace picturn {

PICTURN_REGISTER(UISliderTween)

float ClampToSlider(const Slider& slider, float value) {
  // std::clamp requires a lower bound no greater than the upper one, so an inverted range shrinks
  // to its minimum: with minimum 5 and maximum 3, a value of 4 gives 5.
  return std::clamp(value, slider.minValue(), std::max(slider.minValue(), slider.maxValue()));
}

void UISliderTween::Describe(TypeBuilder<UISliderTween>& t) {
  t.Field("StartValue", &UISliderTween::StartValue)
      .Field("_slider", &UISliderTween::_slider)
      .Field("isPlaying", &UISliderTween::isPlaying)
      .Field("_endValue", &UISliderTween::_endValue)
      .Op("AddPlayTween", &UISliderTween::AddPlayTween)
      .Op("PlayTween", &UISliderTween::PlayTween)
      .Op("Test", &UISliderTween::Test)
      .Op(kRun.start,
          [](UISliderTween& s) {
            s.isPlaying = true;
            s.OnStart.Invoke();
          })
      .Op(kRun.update, &UISliderTween::OnUpdateTween)
      .Op(kRun.complete, [](UISliderTween& s) {
        // Still playing while the event is raised: a listener's new run is refused.
        s.OnCompleted.Invoke();
        s.isPlaying = false;
        // AddPlayTween builds on this value: after a run that ended at 30, an amount of 20 asks
        // for 50.
        s.StartValue = s._endValue;
      });
}

void UISliderTween::OnEnable() {
  isPlaying = false;
  Slider* slider = _slider.get();
  if (!slider) return ReportMissing("Slider");
  StartValue = ClampToSlider(*slider, StartValue);
  slider->SetValue(StartValue);
}

void UISliderTween::PlayTween(float endValue) {
  Slider* slider = _slider.get();
  if (!slider) return ReportMissing("Slider");
  if (isPlaying) return;
  _endValue = ClampToSlider(*slider, endValue);
  // On a slider of 0 to 100, a linear run from 80 to 120 fills the bar halfway through its time,
  // and the bar then rests at 100 until OnCompleted.
  StartValueTween(StartValue, endValue, Timing(), kRun);
  isPlaying = true;
}

void UISliderTween::Test() {
  Slider* slider = _slider.get();
  if (!slider) return ReportMissing("Slider");
  StartValue = slider->maxValue() * 0.25f;
  PlayTween(slider->maxValue() * 0.75f);
}

void UISliderTween::OnUpdateTween(float value) {
  if (Slider* slider = _slider.get()) slider->SetValue(ClampToSlider(*slider, value));
}

}  // namespace picturn
