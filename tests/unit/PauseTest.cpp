// A game sent to the background stops where it is: tweens, delayed calls and
// the clock wait, and everything goes on from the same place on return.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/tween/TweenArgs.h"
#include "engine/tween/TweenEngine.h"
#include "support/TestWorld.h"

namespace picturn::test {
namespace {

class Alarm : public Component {
  PICTURN_TYPE(Alarm, Component)

 public:
  int rings = 0;
  void Ring() { ++rings; }
};
PICTURN_REGISTER(Alarm)
void Alarm::Describe(TypeBuilder<Alarm>& t) { t.Op("Ring", &Alarm::Ring); }

TEST(Pause, TweensDelayedCallsAndTheClockWaitWhileTheGameIsAway) {
  TestWorld tw;
  World& w = tw.world();
  GameObject* g = w.CreateGameObject("Spinner");
  Alarm* alarm = g->AddComponent<Alarm>();
  w.Get<TweenEngine>().RotateTo(*g, Hash("z", 90.0f, "time", 1.0f, "easetype", "linear"));
  alarm->Invoke("Ring", 0.75f);
  tw.Frames(30);  // half a second
  const float angle = g->transform().localEulerAngles().z;
  const double clock = w.time().unscaledTime();
  EXPECT_NEAR(angle, 45.0f, 1.5f);

  w.SetApplicationPaused(true);
  tw.Frames(600);  // ten seconds away
  EXPECT_FLOAT_EQ(g->transform().localEulerAngles().z, angle);
  EXPECT_EQ(w.time().unscaledTime(), clock);
  EXPECT_EQ(alarm->rings, 0);

  w.SetApplicationPaused(false);
  tw.Frames(16);
  EXPECT_EQ(alarm->rings, 1);  // 0.25 s after the return, not at once
  tw.Frames(20);
  EXPECT_FLOAT_EQ(g->transform().localEulerAngles().z, 90.0f);
}

}  // namespace
}  // namespace picturn::test
