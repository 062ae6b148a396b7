#include "engine/services/Time.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace picturn {
namespace {
uint64_t SteadyMs() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

// The frame's time in whole ticks, as seconds: the nearest to the clock's
// lag and this frame's time, so that the lag left stays under half a tick.
float InWholeTicks(double seconds, double& lagTicks) {
  lagTicks += seconds / Time::kTickSeconds;
  if (!std::isfinite(lagTicks)) lagTicks = 0;  // a time scale too large to count
  const double ticks = std::floor(lagTicks + 0.5);
  lagTicks -= ticks;
  return static_cast<float>(ticks * Time::kTickSeconds);
}
}  // namespace

Time::Time(bool fixedClock) : fixed_(fixedClock), startMs_(SteadyMs()) {}

uint32_t Time::TickCount() const {
  if (fixed_) return static_cast<uint32_t>(unscaledTime_ * 1000.0);
  return static_cast<uint32_t>(SteadyMs() - startMs_);
}

void Time::BeginFrame(double realSeconds) {
  // Clocks add up in double, so a thousand short frames still make their exact sum.
  const double real = std::clamp(realSeconds, 0.0, double(maxDeltaTime));
  unscaledDeltaTime_ = static_cast<float>(real);
  deltaTime_ = static_cast<float>(real * timeScale_);
  unscaledTime_ += real;
  time_ += real * timeScale_;
  tickedUnscaledDeltaTime_ = InWholeTicks(real, unscaledLagTicks_);
  tickedDeltaTime_ = InWholeTicks(real * timeScale_, lagTicks_);
  ++frameCount_;
}

}  // namespace picturn
