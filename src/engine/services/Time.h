#pragma once
#include <cstdint>

namespace picturn {

// Game time: scaled and real frame times, the global time scale and the frame count.
class Time {
 public:
  explicit Time(bool fixedClock = false);

  float deltaTime() const { return deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
  int64_t frameCount() const { return frameCount_; }
  // Milliseconds since start: real ones, or the fixed clock's in headless runs
  // (so that a run is the same every time).
  uint32_t TickCount() const;

  // Starts a frame that lasted realSeconds. A long stall (a debugger, a
  // dragged window) counts as at most maxDeltaTime, so nothing jumps.
  void BeginFrame(double realSeconds);
  float maxDeltaTime = 1.0f / 3.0f;

 private:
  bool fixed_;
  float deltaTime_ = 0;
  float unscaledDeltaTime_ = 0;
  double time_ = 0;
  double unscaledTime_ = 0;
  float timeScale_ = 1;
  int64_t frameCount_ = 0;
  uint64_t startMs_ = 0;
};

}  // namespace picturn
