/*
 * Advances scaled and unscaled game time once per frame from the seconds the caller passes, and
 * counts milliseconds from that time or from the steady clock.
 */
#include "platform/services/Time.h"

#include <algorithm>
#include <chrono>

namespace picturn {
namespace {
uint64_t SteadyMs() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}
}  // namespace

Time::Time(bool fixedClock) : fixed_(fixedClock), startMs_(SteadyMs()) {}

uint32_t Time::TickCount() const {
  if (fixed_) return static_cast<uint32_t>(unscaledTime_ * 1000.0);
  return static_cast<uint32_t>(SteadyMs() - startMs_);
}

void Time::BeginFrame(double realSeconds) {
  // A long stall counts as at most maxDeltaTime and a negative step as zero, in unscaled time too.
  unscaledDeltaTime_ = static_cast<float>(std::clamp(realSeconds, 0.0, double(maxDeltaTime)));
  deltaTime_ = unscaledDeltaTime_ * timeScale_;
  unscaledTime_ += unscaledDeltaTime_;
  time_ += deltaTime_;
  ++frameCount_;
}

}  // namespace picturn
