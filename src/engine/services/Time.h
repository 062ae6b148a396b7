#pragma once
#include <cstdint>

namespace picturn {

// Game time: scaled and real frame times, the global time scale and the frame count.
//
// Each frame's time is also given in whole ticks of 2^-16 s, for sums over
// many frames: a sum of them below 256 s is exact in single precision, where
// sixty frames of float(1/60) summed in floats fall short of 1 s. What is left
// of a tick carries into the next frame, so that the ticked times add up to
// the clock's own time less its lag, which stays under half a tick however
// long the game runs: a ticked sum plus the change in lag since it began is
// the clock's time to a rounding.
class Time {
 public:
  explicit Time(bool fixedClock = false);

  float deltaTime() const { return deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  static constexpr double kTickSeconds = 1.0 / 65536;
  float tickedDeltaTime() const { return tickedDeltaTime_; }
  float tickedUnscaledDeltaTime() const { return tickedUnscaledDeltaTime_; }
  // The clock's time less the sum of its ticked frame times, in seconds.
  float tickLag() const { return static_cast<float>(lagTicks_ * kTickSeconds); }
  float unscaledTickLag() const { return static_cast<float>(unscaledLagTicks_ * kTickSeconds); }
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
  float tickedDeltaTime_ = 0;
  float tickedUnscaledDeltaTime_ = 0;
  double lagTicks_ = 0;  // each clock's lag, in ticks (under half of one either way)
  double unscaledLagTicks_ = 0;
  double time_ = 0;
  double unscaledTime_ = 0;
  float timeScale_ = 1;
  int64_t frameCount_ = 0;
  uint64_t startMs_ = 0;
};

}  // namespace picturn
