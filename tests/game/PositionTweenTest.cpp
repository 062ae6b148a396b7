// The position tweens: anchored positions between two set points, and from
// wherever the element stands to one point.
#include <gtest/gtest.h>

#include <functional>

#include "engine/tween/TweenEngine.h"
#include "engine/ui/RectTransform.h"
#include "game/TweenKit.h"
#include "game/motion/UIPositionToTween.h"
#include "game/motion/UIPositionTween.h"

namespace picturn::test {
namespace {

// A card that slides from (0, 0) to (100, 0) in one second. The kit's frames last an eighth of a
// second, so each moves it 12.5 units. The extra text is spliced in after Duration and must begin
// with its own comma.
struct Slide {
  explicit Slide(const std::string& extra = "")
      : kit(UiObject("Card",
                     R"({"type": "UIPositionTween", "From": [0, 0], "To": [100, 0], "Duration": 1)" + extra + "}")),
        tween(kit.Get<UIPositionTween>("Card")),
        rect(kit.Rect("Card")) {
    kit.RecordRuns(tween);
    // With AutoStart this frame only starts the run and does not move the card: four more frames
    // bring it to 50, not 62.5.
    kit.Frames(1);
  }
  glm::vec2 At() const { return rect.anchoredPosition(); }
  // The kit must stay declared before the two references, because members are initialised in this
  // order and both are looked up in it.
  TweenKit kit;
  UIPositionTween& tween;
  RectTransform& rect;
};

TEST(UIPositionTween, PlaysRightAndReversesBackWithTheirEvents) {
  Slide s;
  s.tween.PlayTween();
  s.kit.Frames(4);
  EXPECT_EQ(s.At(), glm::vec2(50, 0));
  s.kit.Frames(4);
  EXPECT_EQ(s.At(), glm::vec2(100, 0));
  s.tween.ReverseTween();
  s.kit.Frames(8);
  EXPECT_EQ(s.At(), glm::vec2(0, 0));
  EXPECT_EQ(s.kit.TakeEvents(), (Events{"OnStart", "OnCompleted", "OnReverseStart", "OnReverseCompleted"}));
}

TEST(UIPositionTween, GuardsAndForceFlags) {
  struct Case {
    const char* what;
    std::function<void(UIPositionTween&)> act;
    glm::vec2 afterTwoFrames;
  };
  // Two frames make a quarter of the way. The forced reverse starts from To, so it stands at 100 -
  // 25 = 75, while an unforced reverse with nothing played leaves the card at 0.
  const Case cases[] = {
      {"reverse right after activation", [](UIPositionTween& t) { t.ReverseTween(); }, {0, 0}},
      {"forced reverse never played", [](UIPositionTween& t) { t.ReverseTween(true); }, {75, 0}},
      {"toggle plays forward", [](UIPositionTween& t) { t.ToggleTween(); }, {25, 0}},
      {"second play refused", [](UIPositionTween& t) { t.PlayTween(), t.PlayTween(); }, {25, 0}},
  };
  for (const Case& c : cases) {
    Slide s;
    c.act(s.tween);
    s.kit.Frames(2);
    EXPECT_EQ(s.At(), c.afterTwoFrames) << c.what;
  }
}

TEST(UIPositionTween, ToggleTwiceGoesToToAndBack) {
  Slide s;
  s.tween.ToggleTween();
  s.kit.Frames(8);
  s.tween.ToggleTween();
  s.kit.Frames(8);
  EXPECT_EQ(s.At(), glm::vec2(0, 0));
  EXPECT_EQ(s.kit.TakeEvents(), (Events{"OnStart", "OnCompleted", "OnReverseStart", "OnReverseCompleted"}));
}

TEST(UIPositionTween, ResetStopsAtOncePutsTheCardAtFromAndAutoStartPlaysAgain) {
  Slide s(R"(, "AutoStart": true)");
  s.kit.Frames(4);
  ASSERT_EQ(s.At(), glm::vec2(50, 0));
  s.tween.Reset();
  EXPECT_EQ(s.At(), glm::vec2(0, 0));
  // Checked before any frame runs: Reset must remove the running tween itself, not leave it to end
  // later.
  EXPECT_EQ(s.kit.world().Get<TweenEngine>().TweenCount(*s.kit.Find("Card")), 0u);
  EXPECT_FALSE(s.tween.Played);
  s.kit.Frames(3);  // asked for on the next frame, moving from the one after
  EXPECT_EQ(s.At(), glm::vec2(25, 0));
}

TEST(UIPositionTween, ShownAgainItStaysPutThroughTheDelayThenRunsFromFrom) {
  Slide s(R"(, "AutoStart": true, "Delay": 0.25)");
  // Two frames of delay and eight of movement, with two to spare.
  s.kit.Frames(12);
  ASSERT_EQ(s.At(), glm::vec2(100, 0));
  s.kit.Find("Card")->SetActive(false);
  s.kit.Find("Card")->SetActive(true);
  s.kit.Frames(2);  // the new run waits out its delay
  EXPECT_EQ(s.At(), glm::vec2(100, 0));
  // Four frames since the card was shown: one to start, two of delay and one of movement, hence
  // 12.5.
  s.kit.Frames(2);
  EXPECT_EQ(s.At(), glm::vec2(12.5f, 0));
}

// Unlike Slide, this runs no frame on construction, so a test can place the card before the
// tween's first frame.
struct GoTo {
  explicit GoTo(const std::string& settings)
      : kit(UiObject("Card", R"({"type": "UIPositionToTween", )" + settings + "}")),
        tween(kit.Get<UIPositionToTween>("Card")),
        rect(kit.Rect("Card")) {
    kit.RecordRuns(tween);
  }
  glm::vec2 At() const { return rect.anchoredPosition(); }
  TweenKit kit;
  UIPositionToTween& tween;
  RectTransform& rect;
};

TEST(UIPositionToTween, RunsFromWhereTheCardStandsOnceUntilForced) {
  GoTo g(R"("To": [0, 0], "Duration": 1)");
  g.kit.Frames(1);
  g.rect.SetAnchoredPosition({40, 20});
  g.tween.PlayTween();
  g.kit.Frames(4);
  // Halfway from (40, 20) to the origin.
  EXPECT_EQ(g.At(), glm::vec2(20, 10));
  g.tween.PlayTween();  // refused
  g.kit.Frames(4);
  EXPECT_EQ(g.At(), glm::vec2(0, 0));
  g.rect.SetAnchoredPosition({-8, 8});
  g.tween.PlayTween(true);
  // From is overwritten as soon as the tween is played, before any frame, with the place where the
  // card stands.
  EXPECT_EQ(g.tween.From, glm::vec2(-8, 8));
  g.kit.Frames(4);
  EXPECT_EQ(g.At(), glm::vec2(-4, 4));
  g.kit.Frames(4);
  EXPECT_EQ(g.kit.TakeEvents(), (Events{"OnStart", "OnCompleted", "OnStart", "OnCompleted"}));
}

TEST(UIPositionToTween, AutoStartFirstPutsTheCardAtTheOriginThenFromWhereverItStands) {
  GoTo g(R"("AutoStart": true, "To": [80, 0], "Duration": 0.5)");
  g.rect.SetAnchoredPosition({30, 30});
  g.kit.Frames(1);
  EXPECT_EQ(g.At(), glm::vec2(0, 0));  // From is still (0, 0) on the first frame
  g.kit.Frames(2);
  // Half a second is four frames, so two of them cover half of the 80 units.
  EXPECT_EQ(g.At(), glm::vec2(40, 0));
  g.kit.Frames(4);
  g.rect.SetAnchoredPosition({0, 40});
  g.kit.Find("Card")->SetActive(false);
  g.kit.Find("Card")->SetActive(true);
  // One frame starts the run and two of its four move the card, halfway from (0, 40) to (80, 0).
  g.kit.Frames(3);
  EXPECT_EQ(g.At(), glm::vec2(40, 20));
}

}  // namespace
}  // namespace picturn::test
