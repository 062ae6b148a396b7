#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/services/ProcessClock.h"

namespace picturn::test {

namespace {

// Sets PICTURN_LAUNCHED_NS for one case and takes it away after.
class Launched {
 public:
  explicit Launched(const std::string& value) { setenv("PICTURN_LAUNCHED_NS", value.c_str(), 1); }
  ~Launched() { unsetenv("PICTURN_LAUNCHED_NS"); }
};

std::string Nanoseconds(double seconds) {
  char text[64];
  std::snprintf(text, sizeof text, "%.0f", seconds * 1e9);
  return text;
}

}  // namespace

// The launcher's moment is believed only within the tick the system
// recorded, less what a spawn may take; anything else falls back to the tick.
TEST(ProcessClock, TakesTheLaunchersMomentOnlyWhereTheSystemsTickAgrees) {
  double tick = 0;
  const double system = SystemProcessStart(tick);
  ASSERT_GT(system, 0);
  ASSERT_GT(tick, 0);
  struct Case {
    const char* what;
    std::string value;
    bool taken;
  };
  const Case cases[] = {
      {"a moment within the recorded tick", Nanoseconds(system + tick * 0.5), true},
      {"a moment just before the spawn", Nanoseconds(system - kLongestSpawnSeconds * 0.5), true},
      {"a moment left from an earlier launch", Nanoseconds(system - 5), false},
      {"a moment after the recorded tick", Nanoseconds(system + tick * 2), false},
      {"not a number", "soon", false},
      {"a number with more after it", Nanoseconds(system) + "x", false},
      {"empty", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Launched launched(c.value);
    const ProcessStart start = FindProcessStart();
    EXPECT_EQ(start.fromLauncher, c.taken);
    if (!c.taken) EXPECT_DOUBLE_EQ(start.bootSeconds, system);
    else EXPECT_NEAR(start.bootSeconds, std::strtod(c.value.c_str(), nullptr) * 1e-9, 1e-6);
    EXPECT_GT(SecondsSinceProcessStart(start), 0);
  }
}

}  // namespace picturn::test
