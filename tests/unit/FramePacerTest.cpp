// When the window's next frame begins where no vsync paces the frames.
#include <gtest/gtest.h>

#include <chrono>

#include "app/FramePacer.h"

namespace picturn {
namespace {

TEST(FramePacer, WaitsOutAQuickFrameAndNeverHurriesAfterALateOne) {
  using Clock = FramePacer::Clock;
  using std::chrono::milliseconds;
  const Clock::time_point none{};
  // Any time well away from the default time point, which as the last begin means that no frame
  // has run yet.
  const Clock::time_point t = none + std::chrono::hours(5);
  const Clock::duration frame = std::chrono::microseconds(16667);
  struct Case {
    const char* what;
    Clock::time_point last, now;
    Clock::duration length;
    Clock::time_point begins;
  };
  // With a 16.667 ms frame begun at t and finished at t + 2 ms, the next begins at t + 16.667 ms.
  // Finished at t + 500 ms, it begins right then: the missed frames are not made up. A length of
  // zero turns the waiting off.
  const Case cases[] = {
      {"the first frame", none, t, frame, t},
      {"a quick frame waits out its length", t, t + milliseconds(2), frame, t + frame},
      {"a frame of just its length", t, t + frame, frame, t + frame},
      {"a frame a little late is followed at once", t, t + frame + milliseconds(1), frame, t + frame + milliseconds(1)},
      {"after a long stall, one frame, not a burst", t, t + milliseconds(500), frame, t + milliseconds(500)},
      {"frames not paced", t, t + milliseconds(2), Clock::duration::zero(), t + milliseconds(2)},
  };
  for (const Case& c : cases) EXPECT_EQ(FramePacer::NextBegins(c.last, c.now, c.length), c.begins) << c.what;
}

}  // namespace
}  // namespace picturn
