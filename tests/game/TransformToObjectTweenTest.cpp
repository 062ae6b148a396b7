// The move-to-target tween: from the pose the element had when created onto
// a target's scene position and rotation, and back.
#include <gtest/gtest.h>

#include "engine/tween/TweenEngine.h"
#include "engine/ui/RectTransform.h"
#include "game/TweenKit.h"
#include "game/motion/UITransformToObjectTween.h"

namespace picturn::test {
namespace {

// Flies a card onto a goal and back, checking position, angle and events along the way. Fly builds
// both objects, records the tween's events and lets one frame pass, so the card's starting pose is
// settled before a test plays anything. The card starts at (100, 50) with angle 0 and the goal
// stands at (300, 250) turned by 90 degrees. With a duration of 1, eight frames make a whole run
// and four make half.
struct Fly {
  // Extra settings follow the duration directly, so they must begin with a comma or be empty.
  // cardZ is spliced in as the third number of the card's local position.
  explicit Fly(const std::string& settings = "", const char* cardZ = "0")
      : kit(std::string(R"({"name": "Card", "transform": {"type": "RectTransform", "anchoredPosition": [100, 50],
                             "localPosition": [100, 50, )") +
            cardZ + R"(]},
             "components": [{"type": "UITransformToObjectTween", "Target": "Goal", "Duration": 1)" +
            settings + R"(}]},
            {"name": "Goal", "transform": {"type": "RectTransform", "anchoredPosition": [300, 250],
                             "localEulerAngles": [0, 0, 90]}})"),
        tween(kit.Get<UITransformToObjectTween>("Card")),
        card(kit.Find("Card")->transform()),
        goal(kit.Find("Goal")->transform()) {
    // Recording starts before the first frame, so the events of an automatic start are not missed.
    kit.RecordRuns(tween);
    kit.Frames(1);
  }
  glm::vec3 At() const { return card.position(); }
  float Angle() const { return card.eulerAngles().z; }
  // Initialised first, since the three references below are taken from its objects.
  TweenKit kit;
  UITransformToObjectTween& tween;
  Transform& card;
  Transform& goal;
};

// Allows a thousandth on each axis, because interpolated positions carry rounding.
void ExpectNear(glm::vec3 a, glm::vec3 b, const char* what) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], 1e-3) << what << " axis " << k;
}

TEST(UITransformToObjectTween, HalfWayStandsBetweenAndTheEndIsOnTheTarget) {
  Fly f;
  f.tween.PlayTween();
  f.kit.Frames(4);
  ExpectNear(f.At(), {200, 150, 0}, "half-way");
  EXPECT_NEAR(f.Angle(), 45, 1e-3);
  f.kit.Frames(4);
  ExpectNear(f.At(), {300, 250, 0}, "at the end");
  EXPECT_NEAR(f.Angle(), 90, 1e-3);
}

TEST(UITransformToObjectTween, AMovingTargetIsFollowedUntilTheRunEnds) {
  Fly f;
  f.tween.PlayTween();
  f.kit.Frames(4);
  // Moved at half-way. Arriving at y 450 instead of 250 shows that the run reads the target as it
  // goes, not once at its start.
  f.goal.SetPosition({300, 450, 0});
  f.kit.Frames(4);
  ExpectNear(f.At(), {300, 450, 0}, "followed");
  f.goal.SetPosition({0, 0, 0});
  f.kit.Frames(2);
  ExpectNear(f.At(), {300, 450, 0}, "not after the end");
}

TEST(UITransformToObjectTween, ToggleTwiceGoesToTheTargetAndBackRaisingTheFourEvents) {
  Fly f;
  f.tween.ReverseTween();  // before any play: nothing
  f.tween.ToggleTween();
  f.tween.PlayTween();  // a second play before a reverse: nothing
  EXPECT_EQ(f.kit.world().Get<TweenEngine>().tweenCount(), 1u);
  f.kit.Frames(8);
  f.tween.ToggleTween();
  f.kit.Frames(8);
  ExpectNear(f.At(), {100, 50, 0}, "back");
  EXPECT_NEAR(f.Angle(), 0, 1e-3);
  // Four events from five calls: the early reverse and the second play raise none.
  EXPECT_EQ(f.kit.TakeEvents(), (Events{"OnStart", "OnCompleted", "OnReverseStart", "OnReverseCompleted"}));
}

TEST(UITransformToObjectTween, ShownAgainItIsBackAtTheStartingPoseAndAutoStartPlaysAgain) {
  Fly f(R"(, "AutoStart": true)");
  f.kit.Frames(9);
  f.kit.Find("Card")->SetActive(false);
  f.kit.Find("Card")->SetActive(true);
  // Checked before another frame passes, so it is the activation itself that puts the card back.
  ExpectNear(f.At(), {100, 50, 0}, "shown again");
  EXPECT_FALSE(f.tween.Played);
  // One frame to start the automatic run and four to bring it half-way.
  f.kit.Frames(5);
  ExpectNear(f.At(), {200, 150, 0}, "playing again");
}

TEST(UITransformToObjectTween, TheSceneDepthIsZeroAfterTheFirstActivation) {
  Fly f("", "35");
  EXPECT_EQ(f.At().z, 0.0f);
  // Only x and y are kept as the origin; the depth of 35 is dropped.
  EXPECT_EQ(f.tween.OriginalPosition, glm::vec2(100, 50));
}

TEST(UITransformToObjectTween, AnEaseThatOvershootsStopsAtThePoses) {
  Fly f(R"(, "Ease": "EaseOutBack")");
  f.tween.PlayTween();
  // Checked on each frame, since this ease passes its end value before settling and would carry x
  // beyond 300 part-way.
  for (int i = 0; i < 9; ++i) {
    f.kit.Frames(1);
    EXPECT_LE(f.At().x, 300.0f + 1e-3f);
    EXPECT_LE(f.At().y, 250.0f + 1e-3f);
  }
}

}  // namespace
}  // namespace picturn::test
