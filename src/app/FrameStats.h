#pragma once
// The game's measure of itself, kept when the command line asks for it
// (--stats FILE): the time of every frame and of its steps, the time from the
// process start to the first frame shown (engine/services/ProcessClock.h says
// how finely the start is known), and the peak memory. A World
// service: the frame function times its steps only when one exists. A frame
// longer than two frames' time is logged (debug) with its steps, to find
// what made it long.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace picturn {

class FrameStats final : public WorldService {
 public:
  // The steps of a frame that are timed on their own.
  enum Step { Update, Tweens, Drawing, Video, kSteps };

  explicit FrameStats(World& world);

  using Clock = std::chrono::steady_clock;
  // One frame: its whole time and the time of each step, in seconds.
  void AddFrame(double total, const double (&steps)[kSteps]);
  // Called once a frame has been shown, with the share of the screen drawn
  // for it (0 to 1); the first call fixes the start-up time. A frame that
  // changed nothing is not shown.
  void FrameShown(double drawnShare = 1.0);

  size_t frames() const { return total_.size(); }
  double startToFirstFrameSeconds() const { return firstFrame_; }
  // Whether that start is the launcher's moment rather than the system's tick.
  bool startFromLauncher() const { return startFromLauncher_; }

  // The summary as JSON text: frames, per-frame p50/p95/p99/worst in
  // milliseconds for the whole frame and each step, start-up, peak memory.
  std::string Summary() const;
  bool Write(const std::filesystem::path& file, std::string& error) const;

  // The most memory the process has held, in bytes.
  static double PeakMemoryBytes();

 private:
  // Frames longer than this are logged one by one.
  static constexpr double kLongFrameSeconds = 2.0 / 60.0;

  World& world_;
  std::vector<float> total_;
  std::vector<float> steps_[kSteps];
  double firstFrame_ = -1;
  size_t shown_ = 0;
  double drawnShare_ = 0;  // summed over the frames shown
  bool startFromLauncher_ = false;
};

}  // namespace picturn
