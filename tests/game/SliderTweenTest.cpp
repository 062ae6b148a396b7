// The slider tweens: runs to a value or by an amount, the bar clamped to its
// range while the engine runs to the value as given, and the playing guard.
#include <gtest/gtest.h>

#include "engine/tween/TweenEngine.h"
#include "engine/ui/Slider.h"
#include "game/TweenKit.h"
#include "game/motion/UISliderToTween.h"
#include "game/motion/UISliderTween.h"

namespace picturn::test {
namespace {

// Runs the two slider tweens on a bar built from JSON and checks the shown value part-way, at the
// end and after refused calls. Bar joins a Slider with the tween under test and lets one frame
// pass, so each test begins with both components active. A test starts a run, advances the kit and
// compares the slider with the tween's own state. Eight frames make one second, so four frames are
// half of a run with duration 1.
struct Bar {
  // The tween is a whole JSON object, while the slider text holds only the members that follow its
  // type.
  explicit Bar(const std::string& tween, const std::string& slider = R"("minValue": 0, "maxValue": 1)")
      : kit(UiObject("Bar", R"({"type": "Slider", )" + slider + "}, " + tween)), slider(kit.Get<Slider>("Bar")) {
    kit.Frames(1);
  }
  // Must come before the slider reference, which is looked up in it during construction.
  TweenKit kit;
  Slider& slider;
};

TEST(UISliderTween, AddPlayTweenRunsByTheAmountAndTheNextRunStartsWhereItEnded) {
  Bar b(R"({"type": "UISliderTween", "StartValue": 0.2, "Duration": 1})");
  auto& t = b.kit.Get<UISliderTween>("Bar");
  b.kit.RecordRuns(t);
  EXPECT_FLOAT_EQ(b.slider.value(), 0.2f);  // shown at activation
  t.AddPlayTween(0.3f);
  t.AddPlayTween(0.3f);  // refused while the first runs
  b.kit.Frames(4);
  // Half of the way from 0.2 to 0.5; the refused second call has neither restarted the run nor
  // lengthened it.
  EXPECT_FLOAT_EQ(b.slider.value(), 0.35f);
  b.kit.Frames(4);
  EXPECT_FLOAT_EQ(b.slider.value(), 0.5f);
  EXPECT_FLOAT_EQ(t.StartValue, 0.5f);
  EXPECT_FALSE(t.isPlaying);
  t.AddPlayTween(0.3f);
  b.kit.Frames(8);
  EXPECT_FLOAT_EQ(b.slider.value(), 0.8f);
  EXPECT_EQ(b.kit.TakeEvents(), (Events{"OnStart", "OnCompleted", "OnStart", "OnCompleted"}));
}

TEST(UISliderTween, AnEndBeyondTheRangeFillsTheBarEarlyAndTheNextRunStartsAtTheLimit) {
  Bar b(R"({"type": "UISliderTween", "StartValue": 0.5, "Duration": 1})");
  auto& t = b.kit.Get<UISliderTween>("Bar");
  t.PlayTween(1.5f);
  b.kit.Frames(4);
  EXPECT_FLOAT_EQ(b.slider.value(), 1.0f);  // half-way: 1.0 of the run to 1.5
  EXPECT_TRUE(t.isPlaying);
  b.kit.Frames(4);
  EXPECT_FALSE(t.isPlaying);
  // The next start is the bar's limit of 1.0, not the 1.5 the run was aimed at.
  EXPECT_FLOAT_EQ(t.StartValue, 1.0f);
}

TEST(UISliderTween, AStartValueOutsideTheRangeIsKeptAtItsEdge) {
  Bar b(R"({"type": "UISliderTween", "StartValue": 5})");
  EXPECT_FLOAT_EQ(b.kit.Get<UISliderTween>("Bar").StartValue, 1.0f);
  EXPECT_FLOAT_EQ(b.slider.value(), 1.0f);
}

TEST(UISliderTween, AListenerOfTheEndCannotStartAnotherRun) {
  Bar b(R"({"type": "UISliderTween", "Duration": 0.25})");
  auto& t = b.kit.Get<UISliderTween>("Bar");
  // The guard still holds while OnCompleted is raised. Were this call accepted, the bar would go
  // on to 0.9 and each end would start yet another run.
  t.OnCompleted.AddListener([&] { t.PlayTween(0.9f); });
  t.PlayTween(0.4f);
  b.kit.Frames(6);
  EXPECT_FLOAT_EQ(b.slider.value(), 0.4f);
  EXPECT_EQ(b.kit.world().Get<TweenEngine>().tweenCount(), 0u);
}

TEST(SliderTweens, TestRunsAQuarterToThreeQuartersOfTheMaximum) {
  for (const char* type : {"UISliderTween", "UISliderToTween"}) {
    Bar b(std::string(R"({"type": ")") + type + R"(", "Duration": 1})", R"("minValue": 0, "maxValue": 10)");
    DeliverCall(*b.kit.Find("Bar"), Name(type), Name("Test"), {});
    b.kit.Frames(1);
    // A quarter of 10 is 2.5 and three quarters 7.5; one frame of eight covers 5 / 8 = 0.625,
    // which gives 3.125.
    EXPECT_FLOAT_EQ(b.slider.value(), 3.125f) << type;
    b.kit.Frames(7);
    EXPECT_FLOAT_EQ(b.slider.value(), 7.5f) << type;
  }
}

TEST(UISliderToTween, RunsFromTheValueFoundAtActivationWithoutTouchingTheBar) {
  Bar b(R"({"type": "UISliderToTween", "Duration": 1})", R"("minValue": 0, "maxValue": 1, "value": 0.4)");
  auto& t = b.kit.Get<UISliderToTween>("Bar");
  EXPECT_FLOAT_EQ(b.slider.value(), 0.4f);
  EXPECT_FLOAT_EQ(t._currentValue, 0.4f);
  t.PlayTween(0.9f);
  b.kit.Frames(4);
  // Half-way from the 0.4 found at activation to 0.9.
  EXPECT_FLOAT_EQ(b.slider.value(), 0.65f);
  t.PlayTween(0.0f);  // refused
  b.kit.Frames(4);
  EXPECT_FLOAT_EQ(b.slider.value(), 0.9f);
  EXPECT_FLOAT_EQ(t._currentValue, 0.9f);
}

}  // namespace
}  // namespace picturn::test
