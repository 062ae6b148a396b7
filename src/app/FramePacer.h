#pragma once
// Holds the window's frame loop to the display's pace where nothing else
// does (a renderer without vsync): a frame drawn quickly leaves the processor
// idle for the rest of its time instead of drawing the next one at once. A
// late frame is followed at once and the pace starts again from it: frames
// never hurry to make up for time lost.
#include <chrono>

namespace picturn {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  // Called before each frame: waits until a frame of the given length has
  // passed since the last one began; 0 seconds begins it at once.
  void WaitForNextFrame(double frameSeconds);

  // When the next frame begins, asked at now: the last one began at last (the
  // epoch: there was none) and a frame lasts frameLength.
  static Clock::time_point NextBegins(Clock::time_point last, Clock::time_point now, Clock::duration frameLength);

 private:
  Clock::time_point last_{};
};

}  // namespace picturn
