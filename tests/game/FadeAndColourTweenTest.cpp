// The fade and colour tweens, and with them the lifecycle every tween
// component shares: first-frame binding, auto start, forward and reverse
// runs, events, the played guard.
#include <gtest/gtest.h>

#include <functional>

#include "engine/tween/TweenEngine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/TweenKit.h"
#include "game/motion/UIAlphaTween.h"
#include "game/motion/UIColorTween.h"

namespace picturn::test {
namespace {

// Steps the alpha and colour tweens frame by frame in a small test world and checks the value
// written, the events raised and the runs held by the engine. A fixture builds one object from
// JSON, keeps references to its tween and its target, and records events before a test moves time.
// Time moves through kit.Frames, at 0.125 s a frame, so a fade of 1 s takes eight. The first frame
// binds the tween, and tests that start a run by hand pass it first. The kit is declared before
// the references because they are taken from it.
struct Fade {
  explicit Fade(const std::string& settings)
      : kit(UiObject("Panel", R"({"type": "CanvasGroup", "alpha": 0.3}, {"type": "UIAlphaTween", )" + settings + "}")),
        tween(kit.Get<UIAlphaTween>("Panel")),
        group(kit.Get<CanvasGroup>("Panel")) {
    kit.RecordRuns(tween);
  }
  TweenKit kit;
  UIAlphaTween& tween;
  CanvasGroup& group;
};

TEST(UIAlphaTween, AutoStartShowsFromWaitsTheDelayFadesAndEndsExactlyOnTo) {
  Fade f(R"("AutoStart": true, "From": 0, "To": 1, "Delay": 0.5, "Duration": 1)");
  // Frame 1 binds and asks for the run; the delay counts from frame 2 and
  // runs out on frame 5, where the fade begins.
  struct Step {
    int frame;
    float alpha;
    Events events;
  };
  const Step steps[] = {{1, 0, {}},    {4, 0, {}},       {5, 0, {"OnStart"}},
                        {9, 0.5f, {}}, {12, 0.875f, {}}, {13, 1, {"OnCompleted"}},
                        {20, 1, {}}};
  int at = 0;
  for (const Step& s : steps) {
    // The table holds frame numbers from the start, so the difference is run: from 5 to 9 is four
    // frames, and 4 / 8 gives 0.5.
    f.kit.Frames(s.frame - at);
    at = s.frame;
    EXPECT_FLOAT_EQ(f.group.alpha, s.alpha) << "frame " << s.frame;
    // TakeEvents hands over what was raised since the last call, so an empty row also shows that
    // OnStart did not come twice.
    EXPECT_EQ(f.kit.TakeEvents(), s.events) << "frame " << s.frame;
  }
  EXPECT_EQ(f.group.alpha, 1.0f);  // exactly
  EXPECT_EQ(f.kit.world().Get<TweenEngine>().tweenCount(), 0u);

  // Shown again it fades again, without being put back to From first: the
  // delay keeps the alpha it had.
  f.kit.Find("Panel")->SetActive(false);
  f.kit.Find("Panel")->SetActive(true);
  // The same count as the first time: the delay runs out on the fifth frame after showing, so four
  // frames still show the old alpha.
  f.kit.Frames(4);
  EXPECT_EQ(f.group.alpha, 1.0f);
  f.kit.Frames(1);
  EXPECT_EQ(f.kit.TakeEvents(), Events{"OnStart"});
  EXPECT_FLOAT_EQ(f.group.alpha, 0.0f);
}

TEST(UIAlphaTween, ReverseRunsToFromWithItsOwnEventsOnly) {
  Fade f(R"("From": 0, "To": 1, "Duration": 0.5)");
  f.kit.Frames(1);
  f.tween.ReverseTween();  // a run asked for between frames counts from the next
  f.kit.Frames(2);
  // Two frames are 0.25 s of the 0.5 s, which is halfway from To down to From.
  EXPECT_FLOAT_EQ(f.group.alpha, 0.5f);
  f.kit.Frames(2);
  EXPECT_EQ(f.group.alpha, 0.0f);
  EXPECT_EQ(f.kit.TakeEvents(), (Events{"OnReverseStart", "OnReverseCompleted"}));
}

TEST(UIAlphaTween, TwoPlaysRunSideBySideUntilEachEnds) {
  Fade f(R"("From": 0, "To": 1, "Duration": 1)");
  f.kit.Frames(1);
  f.tween.PlayTween();
  f.kit.Frames(4);
  f.tween.PlayTween();  // no guard
  f.kit.Frames(1);
  // The older run has had five frames and stands at 0.625, the younger has had one and stands at
  // 0.125.
  EXPECT_EQ(f.kit.world().Get<TweenEngine>().TweenCount(*f.kit.Find("Panel")), 2u);
  // The later run writes last each frame: the alpha follows it.
  EXPECT_FLOAT_EQ(f.group.alpha, 0.125f);
  // Three more frames bring the older run to 8 / 8 and the younger to 4 / 8; the alpha must not
  // jump to 1 when the older one ends.
  f.kit.Frames(3);
  EXPECT_FLOAT_EQ(f.group.alpha, 0.5f);
  f.kit.Frames(10);
  EXPECT_EQ(f.kit.TakeEvents(), (Events{"OnStart", "OnStart", "OnCompleted", "OnCompleted"}));
  EXPECT_EQ(f.group.alpha, 1.0f);
}

TEST(UIAlphaTween, StopEndsTheFadeAndAutoStartPlaysItAgainFromFrom) {
  struct Case {
    bool autoStart;
    float afterStop;  // alpha two frames after the stop: the new run's first step
  };
  for (const Case c : {Case{true, 0.125f}, Case{false, 0.5f}}) {
    Fade f(std::string(R"("From": 0, "To": 1, "Duration": 1, "AutoStart": )") + (c.autoStart ? "true" : "false"));
    f.kit.Frames(1);
    // Without auto start the run is asked for by hand, so both cases stand at 4 / 8 when Stop is
    // called.
    if (!c.autoStart) f.tween.PlayTween();
    f.kit.Frames(4);
    ASSERT_FLOAT_EQ(f.group.alpha, 0.5f);
    f.tween.Stop();
    EXPECT_FALSE(f.tween.AutoLaunched);
    // With auto start the first frame asks for a new run and the second takes its first step, 1 /
    // 8; without it the alpha stays where Stop left it.
    f.kit.Frames(2);
    EXPECT_FLOAT_EQ(f.group.alpha, c.afterStop) << c.autoStart;
  }
}

TEST(UIAlphaTween, ADurationOfZeroEndsAtOnceOnTheExactValueWithBothEvents) {
  Fade f(R"("From": 0.25, "To": 0.75, "Duration": 0)");
  f.kit.Frames(1);
  f.tween.PlayTween();
  f.kit.Frames(1);
  EXPECT_EQ(f.group.alpha, 0.75f);
  EXPECT_EQ(f.kit.TakeEvents(), (Events{"OnStart", "OnCompleted"}));
  EXPECT_EQ(f.kit.Errors(), 0u);
}

TEST(UIAlphaTween, SetFromSetToAndResetReadTheCurrentAlpha) {
  // The test runs no frame: SetFrom, SetTo and Reset must read the group without waiting for one.
  Fade f(R"("From": 0, "To": 1)");
  f.group.alpha = 0.4f;
  f.tween.SetFrom();
  f.group.alpha = 0.6f;
  f.tween.SetTo();
  EXPECT_FLOAT_EQ(f.tween.From, 0.4f);
  EXPECT_FLOAT_EQ(f.tween.To, 0.6f);
  // Reset takes both ends from the current alpha, so the 0.4 in From is lost.
  f.tween.Reset();
  EXPECT_FLOAT_EQ(f.tween.From, 0.6f);
  EXPECT_FLOAT_EQ(f.tween.To, 0.6f);
}

struct Tint {
  Tint()
      : kit(UiObject("Sun", R"({"type": "Image"}, {"type": "UIColorTween", "From": "#000000", "To": "#FFFFFF",
                                "Duration": 0.5})")),
        tween(kit.Get<UIColorTween>("Sun")),
        image(kit.Get<Image>("Sun")) {
    kit.RecordRuns(tween);
    // The binding frame is passed here, so a test starts with the image already at From, which is
    // black.
    kit.Frames(1);
  }
  TweenKit kit;
  UIColorTween& tween;
  Image& image;
};

TEST(UIColorTween, ToggleTwiceGoesToToAndBackRaisingTheFourEventsInTurn) {
  Tint t;
  EXPECT_EQ(t.image.color, (Color{0, 0, 0, 1}));
  t.tween.ToggleTween();
  t.kit.Frames(2);
  EXPECT_FLOAT_EQ(t.image.color.g, 0.5f);
  t.kit.Frames(2);
  EXPECT_EQ(t.image.color, Color::White());
  t.tween.ToggleTween();
  t.kit.Frames(5);
  EXPECT_EQ(t.image.color, (Color{0, 0, 0, 1}));
  // The reverse events are named differently from the alpha tween's: OnStartReverse here,
  // OnReverseStart there.
  EXPECT_EQ(t.kit.TakeEvents(), (Events{"OnStart", "OnCompleted", "OnStartReverse", "OnCompletedReverse"}));
}

TEST(UIColorTween, ThePlayedGuardRefusesRunsTowardsTheEndLastChosen) {
  TweenEngine* engine = nullptr;
  struct Case {
    const char* what;
    std::function<void(UIColorTween&, TweenKit&)> act;
    size_t runs;
  };
  // Played stands for the end last chosen: a play is refused while it is true, a reverse while it
  // is false. Hiding and showing the object clears it, so the last case refuses the reverse
  // although the image had reached To.
  const Case cases[] = {
      {"reverse before any play", [](UIColorTween& c, TweenKit&) { c.ReverseTween(); }, 0},
      {"a second play while the first runs",
       [](UIColorTween& c, TweenKit& k) {
         c.PlayTween();
         k.Frames(1);
         c.PlayTween();
       },
       1},
      {"reverse after showing the object again",
       [](UIColorTween& c, TweenKit& k) {
         c.PlayTween();
         k.Frames(6);
         k.Find("Sun")->SetActive(false);
         k.Find("Sun")->SetActive(true);
         EXPECT_FALSE(c.Played);
         c.ReverseTween();
       },
       0},
  };
  for (const Case& c : cases) {
    Tint t;
    engine = &t.kit.world().Get<TweenEngine>();
    c.act(t.tween, t.kit);
    EXPECT_EQ(engine->TweenCount(*t.kit.Find("Sun")), c.runs) << c.what;
  }
}

}  // namespace
}  // namespace picturn::test
