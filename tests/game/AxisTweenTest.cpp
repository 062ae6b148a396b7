// The per-axis tweens: one tween per enabled axis on the plain transform,
// each with its own timing and events, sharing the property.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/tween/TweenEngine.h"
#include "game/TweenKit.h"
#include "game/motion/PositionAxisTween.h"
#include "game/motion/RotationAxisTween.h"
#include "game/motion/ScaleAxisTween.h"

namespace picturn::test {
namespace {

// One object with one axis tween, whose six events (start and completion of each axis) are
// recorded under names such as "start x". The order of the members matters: `tween` and `t` refer
// into objects that `kit` owns, so `kit` must be declared, and so built, first. The position [7,
// 8, 9] differs from the From values used here, which makes a reset visible.
struct Bob {
  explicit Bob(const std::string& type, const std::string& settings)
      : kit(R"({"name": "Cloud", "transform": {"localPosition": [7, 8, 9]}, "components": [{"type": ")" + type +
            R"(", )" + settings + "}]}"),
        tween(static_cast<AxisTween&>(*kit.Find("Cloud")->component(1))),
        t(kit.Find("Cloud")->transform()) {
    const std::pair<AxisSettings*, const char*> axes[] = {{&tween.X, "x"}, {&tween.Y, "y"}, {&tween.Z, "z"}};
    for (auto [axis, name] : axes) {
      kit.Record(axis->OnStart, std::string("start ") + name);
      kit.Record(axis->OnCompleted, std::string("completed ") + name);
    }
  }
  // Tweens the engine holds for this object, over all axes together.
  size_t Runs() { return kit.world().Get<TweenEngine>().TweenCount(*kit.Find("Cloud")); }
  TweenKit kit;
  AxisTween& tween;
  Transform& t;
};

TEST(PositionAxisTween, OnlyYMovesUpAHundredInItsParentsSpace) {
  Bob b("PositionAxisTween", R"("AutoStart": true, "UseXAxis": false, "UseZAxis": false,
                                "To": [0, 100, 0], "YDuration": 1)");
  EXPECT_EQ(b.t.localPosition(), glm::vec3(0, 0, 0));  // From at activation, every axis
  // A kit frame is an eighth of a second. The first starts the tween and the next four advance it
  // by half of its one second, hence 50.
  b.kit.Frames(5);
  EXPECT_EQ(b.t.localPosition(), glm::vec3(0, 50, 0));
  b.kit.Frames(4);
  EXPECT_EQ(b.t.localPosition(), glm::vec3(0, 100, 0));
  EXPECT_EQ(b.kit.TakeEvents(), (Events{"start y", "completed y"}));
}

TEST(PositionAxisTween, EachAxisKeepsItsOwnDelayAndEventsForwardAndBack) {
  Bob b("PositionAxisTween", R"("UseZAxis": false, "To": [10, 20, 0], "XDuration": 0.5,
                                "YDelay": 1, "YDuration": 0.5)");
  b.kit.Frames(1);
  b.tween.PlayTween();
  std::vector<std::pair<int, std::string>> seen;
  for (int frame = 1; frame <= 14; ++frame) {
    b.kit.Frames(1);
    for (const std::string& e : b.kit.TakeEvents()) seen.emplace_back(frame, e);
  }
  // In eighths of a second: x lasts 0.5 s and completes on frame 4; y waits 1 s, starts on frame 8
  // and completes four frames later, on 12. The loop runs to 14 to catch an event too many.
  const std::vector<std::pair<int, std::string>> expected = {
      {1, "start x"}, {4, "completed x"}, {8, "start y"}, {12, "completed y"}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(b.t.localPosition(), glm::vec3(10, 20, 0));
  b.tween.ReverseTween();  // the same events, To back to From
  seen.clear();
  for (int frame = 1; frame <= 14; ++frame) {
    b.kit.Frames(1);
    for (const std::string& e : b.kit.TakeEvents()) seen.emplace_back(frame, e);
  }
  // The reverse keeps each axis's own delay, so x still goes first; the timeline is not mirrored.
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(b.t.localPosition(), glm::vec3(0, 0, 0));
}

TEST(AxisTweens, NoAxisSwitchedOnStartsNothingButActivationStillSetsFrom) {
  struct Case {
    const char* type;
    glm::vec3 position, angles;
  };
  // Position is set to From on every axis although none is enabled, while the rotation tween sets
  // the angles and leaves the position at [7, 8, 9]. Scale is not among the cases.
  for (const Case c :
       {Case{"PositionAxisTween", {1, 2, 3}, {0, 0, 0}}, Case{"RotationAxisTween", {7, 8, 9}, {1, 2, 3}}}) {
    Bob b(c.type, R"("UseXAxis": false, "UseYAxis": false, "UseZAxis": false, "AutoStart": true,
                     "From": [1, 2, 3], "To": [4, 5, 6], "XDuration": 1)");
    b.kit.Frames(2);
    b.tween.PlayTween();
    b.tween.ReverseTween();
    EXPECT_EQ(b.Runs(), 0u) << c.type;
    EXPECT_EQ(b.t.localPosition(), c.position) << c.type;
    EXPECT_EQ(b.t.localEulerAngles(), c.angles) << c.type;
  }
}

TEST(AxisTweens, TwoPlaysRunTwoTweensPerAxis) {
  Bob b("ScaleAxisTween", R"("UseZAxis": false, "To": [2, 3, 1], "XDuration": 1, "YDuration": 1)");
  b.kit.Frames(1);
  b.tween.PlayTween();
  b.tween.PlayTween();
  // Two enabled axes times two plays: the second play adds its tweens and does not replace those
  // running.
  EXPECT_EQ(b.Runs(), 4u);
}

TEST(AxisTweens, AutoStartAfterShowingAgain) {
  struct Case {
    const char* type;
    int startsAfterShowingAgain;
  };
  // Shown again, the position and rotation tweens start once more, but the scale tween does not.
  for (const Case c : {Case{"PositionAxisTween", 1}, Case{"RotationAxisTween", 1}, Case{"ScaleAxisTween", 0}}) {
    Bob b(c.type, R"("AutoStart": true, "UseYAxis": false, "UseZAxis": false, "From": [2, 2, 2],
                     "To": [3, 3, 3], "XDuration": 0.25)");
    b.kit.Frames(4);
    ASSERT_EQ(b.kit.TakeEvents(), (Events{"start x", "completed x"})) << c.type;
    // Taken after the tween has ended, so a return to From on showing again would change it.
    const glm::vec3 scale = b.t.localScale();
    b.kit.Find("Cloud")->SetActive(false);
    b.kit.Find("Cloud")->SetActive(true);
    if (c.startsAfterShowingAgain == 0) {
      EXPECT_EQ(b.t.localScale(), scale) << "not reset";
    }
    b.kit.Frames(4);
    // Each start yields two events, its start and its completion: 2 for one start, 0 for none.
    EXPECT_EQ(b.kit.TakeEvents().size(), size_t(2 * c.startsAfterShowingAgain)) << c.type;
  }
}

TEST(RotationAxisTween, ZeroTo360TurnsOnceAtAnEvenPace) {
  Bob b("RotationAxisTween", R"("UseXAxis": false, "UseYAxis": false, "To": [0, 0, 360], "ZDuration": 1)");
  b.kit.Frames(1);
  b.tween.PlayTween();
  // Each frame turns 360 / 8 = 45 degrees. The loop stops at 315 because the eighth frame
  // completes the turn, where the angle reads 0 and not 360.
  for (int frame = 1; frame <= 7; ++frame) {
    b.kit.Frames(1);
    EXPECT_NEAR(b.t.localEulerAngles().z, 45.0f * float(frame), 1e-3) << frame;
  }
  b.kit.Frames(1);
  EXPECT_EQ(b.t.localEulerAngles().z, 0.0f);
}

TEST(ScaleAxisTween, WithoutSceneDataTheFirstFrameSetsScaleOne) {
  TweenKit kit(
      R"({"name": "Cloud", "transform": {"localScale": [3, 3, 3]}, "components": [{"type": "ScaleAxisTween"}]})");
  // No From is given, so the default of one replaces the object's own scale of 3, although no play
  // was asked for.
  kit.Frames(1);
  EXPECT_EQ(kit.Find("Cloud")->transform().localScale(), glm::vec3(1, 1, 1));
}

}  // namespace
}  // namespace picturn::test
