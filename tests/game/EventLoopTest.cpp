// Events wired into loops by a scene: each loop is cut where it nests too
// deep, with one error line naming the object and the event, and the game
// plays on.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Event.h"
#include "game/TweenKit.h"
#include "game/motion/UIPositionTween.h"

namespace picturn::test {
namespace {

// A UI object with one position tween, its events as given, that starts by itself unless told not to.
std::string Tween(const std::string& name, const std::string& events, bool autoStart = true) {
  return UiObject(name, R"({"type": "UIPositionTween", "Duration": 1, "AutoStart": )" +
                            std::string(autoStart ? "true" : "false") + events + "}");
}
// A listener calling the tween start of an object: the operation that raises its OnStart.
std::string StartOf(const std::string& target) {
  return R"({"target": ")" + target + R"(", "op": "UIPositionTween.UIPositionTween_onstarttween"})";
}

// A chain of n tweens, each starting the next twice: no event is raised
// inside itself, but the calls double at every link.
std::string FanOutChain(int n) {
  std::string objects;
  for (int i = 0; i < n; ++i) {
    const std::string next = "T" + std::to_string(i + 1);
    const std::string events =
        i + 1 < n ? R"(, "OnStart": [)" + StartOf(next) + ", " + StartOf(next) + "]" : std::string();
    objects += (i ? ", " : "") + Tween("T" + std::to_string(i), events, i == 0);
  }
  return objects;
}

TEST(EventLoop, EachLoopIsCutWithOneLineNamingItsEvent) {
  struct Case {
    const char* what;
    std::string objects;
    const char* error;  // what the one error line says
  };
  const Case cases[] = {
      {"a tween whose start raises its own start", Tween("A", R"(, "OnStart": [)" + StartOf("A") + "]"),
       "UIPositionTween.OnStart on A: raised inside 32 events nested in one another"},
      {"two tweens starting each other",
       Tween("A", R"(, "OnStart": [)" + StartOf("B") + "]") + ", " +
           Tween("B", R"(, "OnStart": [)" + StartOf("A") + "]", false),
       "UIPositionTween.OnStart on A: raised inside 32"},
      {"a start that raises itself twice, a loop that fans out",
       Tween("A", R"(, "OnStart": [)" + StartOf("A") + ", " + StartOf("A") + "]"),
       "UIPositionTween.OnStart on A: raised inside 32"},
      {"a zero-length shake whose completion raises its completion",
       UiObject("A", R"({"type": "UIShakeTween", "AutoStart": true, "position": {"isActive": true,
                "Ammount": [1, 1, 0], "Duration": 0, "OnCompleted": [
                {"target": "A", "op": "UIShakeTween.onCompletePositionTween"}]}})"),
       "UIShakeTween.position.OnCompleted on A: raised inside 32"},
      {"a chain of starts doubling at each of 20 links", FanOutChain(20),
       "UIPositionTween.OnStart on T0: its raise set off 65536 listener calls"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TweenKit kit(c.objects);
    kit.Frames(4);
    const auto& errors = kit.world().log().ErrorLines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    // The game plays on, and a loop that comes round again says nothing more.
    DeliverCall(*kit.Find(kit.world().Find("A") ? "A" : "T0"), Name("UIPositionTween"), Name("PlayTween"), true);
    kit.Frames(4);
    EXPECT_EQ(kit.Errors(), 1u);
  }
}

TEST(EventLoop, ALoopThatFansOutEndsAfterAFewRaises) {
  // Two listeners raising the event again at each level would make 2^32
  // raises before the depth is reached on every path.
  TweenKit kit(Tween("A", R"(, "OnStart": [)" + StartOf("A") + ", " + StartOf("A") + "]"));
  kit.Record(kit.Get<UIPositionTween>("A").OnStart, "OnStart");
  kit.Frames(2);
  EXPECT_EQ(kit.TakeEvents().size(), size_t(Event::kMaxNesting));
  EXPECT_EQ(kit.Errors(), 1u);
}

TEST(EventLoop, EventsRaisedInOneAnotherBelowTheDepthAllRun) {
  // A chain of starts 31 long, each raising the next once: no loop.
  std::string objects;
  for (int i = 0; i < Event::kMaxNesting - 1; ++i) {
    const std::string events =
        i + 2 < Event::kMaxNesting ? R"(, "OnStart": [)" + StartOf("T" + std::to_string(i + 1)) + "]" : "";
    objects += (i ? ", " : "") + Tween("T" + std::to_string(i), events, i == 0);
  }
  TweenKit kit(objects);
  const std::string last = "T" + std::to_string(Event::kMaxNesting - 2);
  kit.Record(kit.Get<UIPositionTween>(last).OnStart, "OnStart");
  kit.Frames(2);
  EXPECT_EQ(kit.Errors(), 0u);
  EXPECT_EQ(kit.TakeEvents().size(), 1u);
}

}  // namespace
}  // namespace picturn::test
