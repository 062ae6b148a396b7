/*
 * Runs a slider from _currentValue to a requested value. OnEnable reads _currentValue from the
 * slider, PlayTween starts the run, and completion moves _currentValue to the stored end, so one
 * run follows on from another. isPlaying is the guard between them, set by PlayTween and cleared
 * on completion or activation.
 */
#include "game/motion/UISliderToTween.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "game/motion/UISliderTween.h"

namespace picturn {

PICTURN_REGISTER(UISliderToTween)

void UISliderToTween::Describe(TypeBuilder<UISliderToTween>& t) {
  t.Field("_slider", &UISliderToTween::_slider)
      .Field("_currentValue", &UISliderToTween::_currentValue)
      .Field("isPlaying", &UISliderToTween::isPlaying)
      .Field("_endValue", &UISliderToTween::_endValue)
      .Op("PlayTween", &UISliderToTween::PlayTween)
      .Op("Test", &UISliderToTween::Test)
      .Op(kRun.start,
          [](UISliderToTween& s) {
            s.isPlaying = true;
            s.OnStart.Invoke();
          })
      .Op(kRun.update, &UISliderToTween::OnUpdateTween)
      .Op(kRun.complete, [](UISliderToTween& s) {
        s.OnCompleted.Invoke();
        // Cleared after the event, so a PlayTween made by a listener of OnCompleted is dropped,
        // and no new run can start from the old _currentValue.
        s.isPlaying = false;
        s._currentValue = s._endValue;
      });
}

void UISliderToTween::OnEnable() {
  isPlaying = false;
  if (Slider* slider = _slider.get()) _currentValue = slider->value();
  else ReportMissing("Slider");
}

void UISliderToTween::PlayTween(float endValue) {
  Slider* slider = _slider.get();
  if (!slider) return ReportMissing("Slider");
  if (isPlaying) return;
  // Kept clamped because the next run starts from it: on a slider of 0 to 10, a request for 12
  // stores 10.
  _endValue = ClampToSlider(*slider, endValue);
  StartValueTween(_currentValue, endValue, Timing(), kRun);
  isPlaying = true;
}

void UISliderToTween::Test() {
  _slider = GetComponent<Slider>();
  Slider* slider = _slider.get();
  if (!slider) return ReportMissing("Slider");
  _currentValue = slider->maxValue() * 0.25f;
  PlayTween(slider->maxValue() * 0.75f);
}

void UISliderToTween::OnUpdateTween(float value) {
  if (Slider* slider = _slider.get()) slider->SetValue(ClampToSlider(*slider, value));
}

}  // namespace picturn
