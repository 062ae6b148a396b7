// The rotation and scale tweens: angles as plain numbers, the scale from
// where it stands, the help zoom, pause, resume and the playing flag.
#include <gtest/gtest.h>

#include <functional>

#include "engine/tween/TweenEngine.h"
#include "engine/ui/RectTransform.h"
#include "game/TweenKit.h"
#include "game/motion/UIRotationTween.h"
#include "game/motion/UIScaleTween.h"

namespace picturn::test {
namespace {

// A picture with a scale tween from 1 to 2 over 0.5 s. The kit's frames last 0.125 s, so a full
// run takes four of them and each moves the scale by 0.25. The kit is declared before the two
// references because members are initialised in that order and both refer into its World.
struct Zoom {
  // The extra text is put straight after the Duration value, so if it is not empty it has to begin
  // with its own comma.
  explicit Zoom(const std::string& extra = "")
      : kit(UiObject("Picture",
                     R"({"type": "UIScaleTween", "From": [1, 1, 1], "To": [2, 2, 1], "Duration": 0.5)" + extra + "}")),
        tween(kit.Get<UIScaleTween>("Picture")),
        rect(kit.Rect("Picture")) {
    kit.RecordRuns(tween);
    // One frame passes before a test acts, so the frame counts in the tests begin at the call that
    // starts a run.
    kit.Frames(1);
  }
  size_t Runs() { return kit.world().Get<TweenEngine>().TweenCount(*kit.Find("Picture")); }
  float X() const { return rect.localScale().x; }
  TweenKit kit;
  UIScaleTween& tween;
  RectTransform& rect;
};

TEST(UIScaleTween, GrowsToToAndShrinksBackWithThePlayingFlagFollowingEachRun) {
  Zoom z;
  z.tween.PlayTween();
  EXPECT_TRUE(z.tween.IsPlaying());
  z.kit.Frames(2);
  EXPECT_FLOAT_EQ(z.X(), 1.5f);
  z.kit.Frames(2);
  EXPECT_EQ(z.rect.localScale(), glm::vec3(2, 2, 1));
  EXPECT_FALSE(z.tween.IsPlaying());
  z.tween.ReverseTween();
  EXPECT_TRUE(z.tween.IsPlaying());
  z.kit.Frames(4);
  EXPECT_EQ(z.rect.localScale(), glm::vec3(1, 1, 1));
  EXPECT_FALSE(z.tween.IsPlaying());
  EXPECT_EQ(z.kit.TakeEvents(), (Events{"OnStart", "OnCompleted", "OnStartReverse", "OnCompletedReverse"}));
}

TEST(UIScaleTween, ThePlayedGuardAndItsWaysRound) {
  struct Case {
    const char* what;
    std::function<void(Zoom&)> act;
    size_t runs;
  };
  const Case cases[] = {
      {"a second play while played", [](Zoom& z) { z.tween.PlayTween(), z.tween.PlayTween(); }, 1},
      {"a forced second play", [](Zoom& z) { z.tween.PlayTween(), z.tween.PlayTween(true); }, 2},
      {"a reverse on a fresh element", [](Zoom& z) { z.tween.ReverseTween(); }, 0},
      {"a reverse after SetAsReversed", [](Zoom& z) { z.tween.SetAsReversed(), z.tween.ReverseTween(); }, 1},
      {"a reverse after ResetPositions",
       [](Zoom& z) { z.tween.PlayTween(), z.tween.ResetPositions(), z.tween.ReverseTween(); }, 1},
  };
  for (const Case& c : cases) {
    // Every case gets a fresh element, and its runs are counted before another frame passes, so
    // none of them can have ended and dropped out of the count.
    Zoom z;
    c.act(z);
    EXPECT_EQ(z.Runs(), c.runs) << c.what;
  }
}

TEST(UIScaleTween, AForcedPlayAndAReverseStartWhereTheScaleStands) {
  Zoom z;
  z.tween.PlayTween();
  z.kit.Frames(2);  // at 1.5
  z.tween.PlayTween(true);
  // One frame of the new run covers a quarter of the way from 1.5 to 2, which is 1.5 + 0.125 =
  // 1.625; the older run would stand at 1.75.
  z.kit.Frames(1);
  // Both runs write; the newer, from 1.5 towards 2, writes last.
  EXPECT_FLOAT_EQ(z.X(), 1.625f);
  z.tween.SetAsReversed();
  // Ten frames let both forward runs end, as they would otherwise go on writing the scale that is
  // set by hand next.
  z.kit.Frames(10);
  z.rect.SetLocalScale({1.8f, 1.8f, 1});
  z.tween.ReverseTween();
  // Half-way from 1.8 back to 1 is 1.4; a reverse that began at To would stand at 1.5.
  z.kit.Frames(2);
  EXPECT_FLOAT_EQ(z.X(), 1.4f);
}

TEST(UIScaleTween, TheHelpZoomLetGoHalfWayEndsAtRest) {
  Zoom z;
  z.tween.PlayTween();  // the help button held
  z.kit.Frames(2);
  z.tween.ReverseTween();  // and let go half-way
  z.tween.ReverseTween();  // a second release does nothing
  // The forward run is not cancelled by the reverse. It ends two frames later and reports
  // OnCompleted, while the reverse, which writes after it, needs four frames and so has the last
  // word on the scale.
  z.kit.Frames(8);
  EXPECT_EQ(z.rect.localScale(), glm::vec3(1, 1, 1));
  EXPECT_EQ(z.kit.TakeEvents(), (Events{"OnStart", "OnStartReverse", "OnCompleted", "OnCompletedReverse"}));
}

TEST(UIScaleTween, PauseFreezesAndResumeGoesOnFromTheSameScale) {
  Zoom z;
  z.tween.PlayTween();
  z.kit.Frames(1);
  z.tween.Pause();
  EXPECT_FALSE(z.tween.IsPlaying());
  // Five frames are more than the three that the run still needs, so a pause that did not hold
  // would show as a scale of 2.
  z.kit.Frames(5);
  EXPECT_FLOAT_EQ(z.X(), 1.25f);
  z.tween.Resume();
  EXPECT_TRUE(z.tween.IsPlaying());
  z.kit.Frames(1);
  EXPECT_FLOAT_EQ(z.X(), 1.5f);
  z.tween.Stop();  // leaves the flag as it is
  EXPECT_TRUE(z.tween.IsPlaying());
  EXPECT_EQ(z.Runs(), 0u);
}

TEST(UIScaleTween, AListenerOfTheEndSeesItNoLongerPlaying) {
  Zoom z;
  // Starts as true so that a listener that is never called fails the test as well.
  bool seen = true;
  z.tween.OnCompleted.AddListener([&] { seen = z.tween.IsPlaying(); });
  z.tween.PlayTween();
  z.kit.Frames(5);
  EXPECT_FALSE(seen);
}

TEST(UIScaleTween, ShownAgainItStandsAtFromAtOnce) {
  Zoom z;
  z.tween.PlayTween();
  z.kit.Frames(5);
  z.kit.Find("Picture")->SetActive(false);
  z.kit.Find("Picture")->SetActive(true);
  // No frame has run since the object was switched on again, so it is the switching on itself that
  // puts the scale back.
  EXPECT_EQ(z.rect.localScale(), glm::vec3(1, 1, 1));
  EXPECT_FALSE(z.tween.Played);
}

// Unlike Zoom this runs no frame of its own, because the tests with AutoStart count from the very
// first one. The settings follow the type after a comma, so they must not be empty.
struct Spin {
  explicit Spin(const std::string& settings)
      : kit(UiObject("Sun", R"({"type": "UIRotationTween", )" + settings + "}")),
        tween(kit.Get<UIRotationTween>("Sun")),
        rect(kit.Find("Sun")->transform()) {
    kit.RecordRuns(tween);
  }
  float Z() const { return rect.eulerAngles().z; }
  TweenKit kit;
  UIRotationTween& tween;
  Transform& rect;
};

TEST(UIRotationTween, ALoopOfZeroTo360TurnsOnceEveryDurationWithEventsEachTurn) {
  Spin s(R"("AutoStart": true, "To": [0, 0, 360], "Duration": 1, "Loop": "Loop")");
  s.kit.Frames(3);  // frame 1 asks, frames 2 and 3 turn
  EXPECT_FLOAT_EQ(s.Z(), 90.0f);
  s.kit.Frames(4);
  EXPECT_FLOAT_EQ(s.Z(), 270.0f);
  // With the six turning frames before, this makes 22, or 2.75 s: two full turns and a third under
  // way, hence a last OnStart without its OnCompleted.
  s.kit.Frames(16);
  EXPECT_EQ(s.kit.TakeEvents(), (Events{"OnStart", "OnCompleted", "OnStart", "OnCompleted", "OnStart"}));
}

TEST(UIRotationTween, AnglesRunTheWayTheNumbersGo) {
  struct Case {
    float from, to, halfWay;
  };
  // From 350 to 10 the middle is (350 + 10) / 2 = 180, the long way back through the numbers; the
  // shorter way round would pass through 0.
  for (const Case c : {Case{350, 10, 180}, Case{0, 180, 90}, Case{90, -90, 0}}) {
    Spin s("\"From\": [0, 0, " + std::to_string(c.from) + "], \"To\": [0, 0, " + std::to_string(c.to) +
           "], \"Duration\": 1");
    s.kit.Frames(1);
    // Compared in normalised form, as the numbers given may be negative while the transform reads
    // back a normalised angle.
    EXPECT_FLOAT_EQ(s.Z(), Transform::NormalizeAngle(c.from));
    s.tween.PlayTween();
    s.kit.Frames(4);
    EXPECT_NEAR(s.Z(), c.halfWay, 1e-3) << c.from << " to " << c.to;
    s.kit.Frames(4);
    EXPECT_EQ(s.Z(), Transform::NormalizeAngle(c.to));
  }
}

TEST(UIRotationTween, ToggleTwiceTurnsToToAndBack) {
  Spin s(R"("To": [0, 0, 90], "Duration": 0.5)");
  s.kit.Frames(1);
  s.tween.ToggleTween();
  s.kit.Frames(4);
  EXPECT_EQ(s.Z(), 90.0f);
  s.tween.ToggleTween();
  s.kit.Frames(4);
  EXPECT_EQ(s.Z(), 0.0f);
  EXPECT_EQ(s.kit.TakeEvents(), (Events{"OnStart", "OnCompleted", "OnStartReverse", "OnCompletedReverse"}));
}

TEST(UIRotationTween, AutoStartPlaysOnceInItsLife) {
  Spin s(R"("AutoStart": true, "To": [0, 0, 90], "Duration": 0.25)");
  // One frame to ask for the run and two to turn through 0.25 s, so the run has ended before the
  // object is switched off.
  s.kit.Frames(4);
  s.kit.Find("Sun")->SetActive(false);
  s.kit.Find("Sun")->SetActive(true);
  s.kit.Frames(4);
  EXPECT_EQ(s.kit.TakeEvents(), (Events{"OnStart", "OnCompleted"}));
  s.tween.stop();  // changes no field
  EXPECT_TRUE(s.tween.AutoLaunched);
  EXPECT_TRUE(s.tween.Played);
}

}  // namespace
}  // namespace picturn::test
