/*
 * Keeps the start of the last frame as its only state and sleeps until one frame length after it.
 */
#include "app/FramePacer.h"

#include <algorithm>
#include <thread>

namespace picturn {

FramePacer::Clock::time_point FramePacer::NextBegins(Clock::time_point last, Clock::time_point now,
                                                     Clock::duration frameLength) {
  if (last == Clock::time_point{} || frameLength <= Clock::duration::zero()) return now;
  return std::max(now, last + frameLength);
}

void FramePacer::WaitForNextFrame(double frameSeconds) {
  if (frameSeconds <= 0) {
    last_ = {};
    return;
  }
  const auto now = Clock::now();
  // Stores the planned start, not the moment the sleep ends, so late wake-ups don't add up: with
  // 16 ms frames, 100 leads to 116, then 132.
  last_ =
      NextBegins(last_, now, std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frameSeconds)));
  if (last_ > now) std::this_thread::sleep_until(last_);
}

}  // namespace picturn
