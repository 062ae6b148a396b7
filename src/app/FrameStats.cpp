/*
 * Gathers frame times as floats in seconds and turns them into rounded milliseconds only when a
 * summary is asked for. AddFrame appends to the total and to each step's list together, so an
 * index means the same frame in all of them. FrameShown keeps its own count and sum, since a frame
 * can be timed without being shown.
 */
#include "app/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>
#include <sys/resource.h>

#include "engine/services/Log.h"
#include "engine/services/ProcessClock.h"

namespace picturn {

namespace {

// The nearest-rank percentile of a copy of the samples, in milliseconds.
double Percentile(std::vector<float> v, double p) {
  if (v.empty()) return 0;
  // For p95 of 10 samples the rank is ceil(9.5) = 10, so index 9, the largest. The clamp keeps the
  // rank within 1 and the sample count before 1 is taken off.
  const size_t rank = size_t(std::ceil(p / 100.0 * double(v.size())));
  const size_t k = std::clamp<size_t>(rank, 1, v.size()) - 1;
  // Only the element at k has to be in its sorted place, so a full sort isn't needed. This
  // reorders v, which is why it is taken by value.
  std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(k), v.end());
  return double(v[k]) * 1000.0;
}

nlohmann::json Figures(const std::vector<float>& v) {
  const auto round3 = [](double ms) { return std::round(ms * 1000.0) / 1000.0; };
  const double worst = v.empty() ? 0.0 : double(*std::max_element(v.begin(), v.end())) * 1000.0;
  return {{"p50", round3(Percentile(v, 50))},
          {"p95", round3(Percentile(v, 95))},
          {"p99", round3(Percentile(v, 99))},
          {"worst", round3(worst)}};
}

}  // namespace

FrameStats::FrameStats(World& world) : world_(world) {
  // A long run should not reallocate while it is being measured.
  total_.reserve(4096);
  for (auto& s : steps_) s.reserve(4096);
}

void FrameStats::AddFrame(double total, const double (&steps)[kSteps]) {
  // Checked before the push, so the number logged is the frame's index, counted from 0.
  if (total > kLongFrameSeconds)
    world_.log().Debugf("long frame {}: {:.1f} ms (update {:.1f}, tweens {:.1f}, drawing {:.1f}, video {:.1f})",
                        total_.size(), total * 1e3, steps[Update] * 1e3, steps[Tweens] * 1e3, steps[Drawing] * 1e3,
                        steps[Video] * 1e3);
  total_.push_back(float(total));
  for (int i = 0; i < kSteps; ++i) steps_[i].push_back(float(steps[i]));
}

void FrameStats::FrameShown(double drawnShare) {
  ++shown_;
  drawnShare_ += drawnShare;
  // A negative value means no frame has been shown yet; later calls only add to the count and the
  // sum.
  if (firstFrame_ >= 0) return;
  const ProcessStart start = FindProcessStart();
  firstFrame_ = SecondsSinceProcessStart(start);
  startFromLauncher_ = start.fromLauncher;
}

double FrameStats::PeakMemoryBytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) * 1024.0;  // kibibytes on Linux
}

std::string FrameStats::Summary() const {
  static const char* const kNames[kSteps] = {"update", "tweens", "drawing", "video"};
  nlohmann::json j;
  j["frames"] = total_.size();
  j["frameMs"] = Figures(total_);
  // Frames that changed the screen, and how much of it each drew on average.
  j["framesShown"] = shown_;
  // Divides by all timed frames, not just those shown: one full redraw in four frames gives 0.25.
  j["drawnShare"] = total_.empty() ? 0.0 : std::round(drawnShare_ / double(total_.size()) * 1000.0) / 1000.0;
  for (int i = 0; i < kSteps; ++i) j["stepsMs"][kNames[i]] = Figures(steps_[i]);
  // Seconds become milliseconds with two decimals: 1.23456 gives 1234.56. Null tells a run that
  // showed nothing from a fast start.
  j["startToFirstFrameMs"] =
      firstFrame_ < 0 ? nlohmann::json(nullptr) : nlohmann::json(std::round(firstFrame_ * 1e5) / 100.0);
  j["startClock"] =
      firstFrame_ < 0 ? nlohmann::json(nullptr) : nlohmann::json(startFromLauncher_ ? "launcher" : "system ticks");
  j["peakMemoryMiB"] = std::round(PeakMemoryBytes() / (1024.0 * 1024.0) * 10.0) / 10.0;
  return j.dump(2) + "\n";
}

bool FrameStats::Write(const std::filesystem::path& file, std::string& error) const {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << Summary();
  // Closing flushes the buffer, so the check below also catches a write that fails only at the
  // end.
  out.close();
  if (!out) {
    error = "cannot write " + file.string();
    return false;
  }
  return true;
}

}  // namespace picturn
