// The shake tween: which shakes run, each after its own delay with its own
// events, and the object back where it was at the end.
#include <gtest/gtest.h>

#include "engine/tween/TweenEngine.h"
#include "engine/ui/RectTransform.h"
#include "game/TweenKit.h"
#include "game/motion/UIShakeTween.h"

namespace picturn::test {
namespace {

// Drives the shake tween of a button built from JSON and checks which events it raises, on which
// frames, and the pose it leaves behind. Shaker splices the settings into the component and
// records the start and completed events of the three shakes under labels. The tests advance the
// kit frame by frame and take the recorded events in the order they were raised. Their numbers
// rest on a frame of an eighth of a second, so a duration of 0.25 takes two frames.
struct Shaker {
  // The settings land straight after a comma inside the component's JSON object, so they must hold
  // at least one member and no leading comma.
  explicit Shaker(const std::string& settings)
      : kit(R"({"name": "Button", "transform": {"type": "RectTransform", "anchoredPosition": [40.3, -12.1],
                "localScale": [1.5, 1.5, 1]}, "components": [{"type": "UIShakeTween", )" +
            settings + "}]}"),
        tween(kit.Get<UIShakeTween>("Button")),
        rect(kit.Rect("Button")) {
    // The first entry spells out std::pair because it alone fixes the element type of the list;
    // the braced entries after it are converted to that type.
    for (auto [event, label] : {std::pair{&tween.position.OnStart, "position start"},
                                {&tween.position.OnCompleted, "position completed"},
                                {&tween.rotation.OnStart, "rotation start"},
                                {&tween.rotation.OnCompleted, "rotation completed"},
                                {&tween.scale.OnStart, "scale start"},
                                {&tween.scale.OnCompleted, "scale completed"}})
      kit.Record(*event, label);
  }
  // Declared before the references because members are initialised in this order and both
  // references are looked up in the kit.
  TweenKit kit;
  UIShakeTween& tween;
  RectTransform& rect;
};

TEST(UIShakeTween, APositionShakeJoltsSidewaysAndLeavesTheButtonExactlyWhereItWas) {
  Shaker s(R"("AutoStart": true, "position": {"isActive": true, "Ammount": [10, 0, 0], "Duration": 0.5})");
  s.kit.Frames(2);
  EXPECT_EQ(s.kit.TakeEvents(), Events{"position start"});
  bool moved = false;
  for (int i = 0; i < 3; ++i) {
    s.kit.Frames(1);
    // Collected over several frames because a single frame of a shake may happen to pass through
    // the starting x.
    moved |= s.rect.anchoredPosition().x != 40.3f;
    EXPECT_EQ(s.rect.anchoredPosition().y, -12.1f);
  }
  EXPECT_TRUE(moved);
  s.kit.Frames(1);
  EXPECT_EQ(s.kit.TakeEvents(), Events{"position completed"});
  // Compared exactly, not nearly: offsets added and taken away again could leave a rounding
  // remainder on 40.3 or -12.1.
  EXPECT_EQ(s.rect.anchoredPosition(), glm::vec2(40.3f, -12.1f));
  EXPECT_EQ(s.rect.localScale(), glm::vec3(1.5f, 1.5f, 1));
}

TEST(UIShakeTween, EachKindWaitsItsOwnDelayAndRaisesOnlyItsOwnEvents) {
  Shaker s(R"("position": {"isActive": true, "Ammount": [5, 5, 0], "Duration": 0.25},
              "scale": {"isActive": true, "Ammount": [0.2, 0.2, 0], "Delay": 0.5, "Duration": 0.25},
              "rotation": {"isActive": false, "Ammount": [0, 0, 30], "Duration": 0.25})");
  s.kit.Frames(1);
  s.tween.PlayTween();
  std::vector<std::pair<int, std::string>> seen;
  for (int frame = 1; frame <= 8; ++frame) {
    s.kit.Frames(1);
    for (const std::string& e : s.kit.TakeEvents()) seen.emplace_back(frame, e);
  }
  // At an eighth of a second a frame, position runs for frames 1 and 2. The delay of 0.5 holds
  // scale back until frame 4, and its 0.25 ends on frame 6. The inactive rotation adds nothing.
  EXPECT_EQ(seen, (std::vector<std::pair<int, std::string>>{
                      {1, "position start"}, {2, "position completed"}, {4, "scale start"}, {6, "scale completed"}}));
  EXPECT_EQ(s.rect.localScale(), glm::vec3(1.5f, 1.5f, 1));
  EXPECT_EQ(s.rect.anchoredPosition(), glm::vec2(40.3f, -12.1f));
}

TEST(UIShakeTween, WhatRunsWhenItPlays) {
  struct Case {
    const char* settings;
    size_t shakes;
    Events events;  // once every shake has ended
  };
  // With no shake active nothing runs. An active shake with a zero amount still counts as a tween
  // and raises both events, and three equal shakes report in the order position, rotation, scale.
  const Case cases[] = {
      {R"("AutoStart": true)", 0, {}},
      {R"("AutoStart": true, "rotation": {"isActive": true, "Ammount": [0, 0, 0], "Duration": 0.25})",
       1,
       {"rotation start", "rotation completed"}},
      {R"("AutoStart": true, "position": {"isActive": true, "Duration": 0.25},
          "rotation": {"isActive": true, "Duration": 0.25}, "scale": {"isActive": true, "Duration": 0.25})",
       3,
       {"position start", "rotation start", "scale start", "position completed", "rotation completed",
        "scale completed"}},
  };
  for (const Case& c : cases) {
    Shaker s(c.settings);
    s.kit.Frames(1);
    // Counted after one frame, while the shakes of 0.25 seconds are still in the engine.
    EXPECT_EQ(s.kit.world().Get<TweenEngine>().tweenCount(), c.shakes) << c.settings;
    s.kit.Frames(4);
    EXPECT_EQ(s.kit.TakeEvents(), c.events) << c.settings;
    EXPECT_EQ(s.rect.anchoredPosition(), glm::vec2(40.3f, -12.1f));
    EXPECT_EQ(s.rect.localEulerAngles(), glm::vec3(0));
  }
}

TEST(UIShakeTween, ShownAgainItShakesAgain) {
  Shaker s(R"("AutoStart": true, "position": {"isActive": true, "Ammount": [3, 3, 0], "Duration": 0.25})");
  s.kit.Frames(4);
  s.kit.Find("Button")->SetActive(false);
  s.kit.Find("Button")->SetActive(true);
  s.kit.Frames(4);
  // Events pile up until taken, so this one list covers both showings and proves that each ran
  // exactly once.
  EXPECT_EQ(s.kit.TakeEvents(),
            (Events{"position start", "position completed", "position start", "position completed"}));
}

}  // namespace
}  // namespace picturn::test
