#include "engine/media/VoiceRecorder.h"

#include "engine/base/WriteWhole.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <system_error>
#include <utility>

#include <SDL_mixer.h>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "engine/core/World.h"
#include "engine/media/AudioCapture.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioDevice.h"
#include "engine/media/WavWriter.h"

namespace picturn {

namespace {

constexpr double kWindowSeconds = 0.010;
// The limiter holds peaks a little under the ceiling, so that the mixer's
// 16-bit rounding of a peak stays under it too.
constexpr double kLimitMarginDb = 0.1;
// How far ahead and behind a peak the limiter starts and ends turning down.
constexpr double kLimiterReachSeconds = 0.005;

double Amplitude(double db) { return std::pow(10.0, db / 20.0); }

double Rms(const std::vector<float>& s) {
  double sum = 0;
  for (float x : s) sum += double(x) * x;
  return s.empty() ? 0.0 : std::sqrt(sum / double(s.size()));
}

// The span [begin, end) from the first sound to the last: the first and the
// last 10 ms windows whose RMS is not silence, narrowed to their first and
// last samples above the silence level. Empty when every window is silent.
std::pair<size_t, size_t> SoundingSpan(const std::vector<float>& s, int rate) {
  const size_t window = std::max<size_t>(1, size_t(kWindowSeconds * rate));
  const double silent = Amplitude(VoiceRecorder::kSilenceDb);
  size_t first = s.size(), last = 0;
  for (size_t at = 0; at < s.size(); at += window) {
    const size_t end = std::min(s.size(), at + window);
    double sum = 0;
    for (size_t i = at; i < end; ++i) sum += double(s[i]) * s[i];
    if (std::sqrt(sum / double(end - at)) < silent) continue;
    // A window whose RMS reaches the level holds a sample that does.
    if (first == s.size()) {
      first = at;
      while (std::fabs(s[first]) < silent) ++first;
    }
    last = end;
    while (std::fabs(s[last - 1]) < silent) --last;
  }
  if (first == s.size()) return {0, 0};
  return {first, last};
}

// Holds every sample's magnitude under `ceiling`: each sample's gain is the
// least any sample within reach needs, averaged over half that reach, so the gain
// comes down before a peak and goes back up after it without a step, and
// never exceeds what the peak itself needs.
void Limit(std::vector<float>& s, double ceiling, int rate) {
  const size_t n = s.size();
  const size_t reach = std::max<size_t>(1, size_t(kLimiterReachSeconds * rate));
  std::vector<double> need(n);
  bool any = false;
  for (size_t i = 0; i < n; ++i) {
    const double m = std::fabs(s[i]);
    need[i] = m > ceiling ? ceiling / m : 1.0;
    any = any || m > ceiling;
  }
  if (!any) return;
  // The least need within reach on either side: a sliding minimum.
  std::vector<double> least(n);
  std::deque<size_t> window;
  for (size_t i = 0; i < n + reach; ++i) {
    if (i < n) {
      while (!window.empty() && need[window.back()] >= need[i]) window.pop_back();
      window.push_back(i);
    }
    if (i < reach) continue;
    const size_t centre = i - reach;
    while (window.front() + reach < centre) window.pop_front();
    least[centre] = need[window.front()];
  }
  // Averaged over half that reach: every value averaged for a sample is the
  // least of a reach that holds the sample, so the average is no more than
  // its own need.
  const size_t half = std::max<size_t>(1, reach / 2);
  double sum = 0;
  size_t count = 0;
  for (size_t i = 0; i < n + half; ++i) {
    if (i < n) {
      sum += least[i];
      ++count;
    }
    if (i >= 2 * half + 1 && i - 2 * half - 1 < n) {
      sum -= least[i - 2 * half - 1];
      --count;
    }
    if (i < half) continue;
    const size_t centre = i - half;
    s[centre] = float(s[centre] * std::min(need[centre], sum / double(count)));
  }
}

// Brought to the line's RMS, then limited; the limiter takes a little of the
// RMS off, which the next passes give back.
void BringToLineLevel(std::vector<float>& s, int rate) {
  const double target = Amplitude(VoiceRecorder::kLineRmsDb);
  const double ceiling = Amplitude(VoiceRecorder::kPeakCeilingDb - kLimitMarginDb);
  for (int pass = 0; pass < 4; ++pass) {
    const double rms = Rms(s);
    if (rms <= 0) return;
    const double gain = target / rms;
    if (pass > 0 && std::fabs(20 * std::log10(gain)) < 0.05) return;
    for (float& x : s) x = float(x * gain);
    Limit(s, ceiling, rate);
  }
}

// A clip of mono float samples, decoded by the mixer into its own format.
std::shared_ptr<AudioClip> MakeClip(World& world, const std::vector<float>& s, int rate) {
  const std::shared_ptr<MixerSession>& session = world.Get<AudioDevice>().session();
  if (!session) return nullptr;
  const std::string wav = WavWriter::Encode(s.data(), int64_t(s.size()), rate, 1);
  SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), int(wav.size()));
  Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
  if (!chunk) {
    world.log().Errorf("voice recording: the mixer cannot take the line: {}", Mix_GetError());
    return nullptr;
  }
  return std::make_shared<AudioClip>(session, chunk, session->SecondsOf(*chunk));
}

}  // namespace

VoiceRecorder::VoiceRecorder(World& world) : world_(world) {}

VoiceRecorder::~VoiceRecorder() = default;

bool VoiceRecorder::Start() {
  if (state_ == State::Recording) return true;
  line_.clear();
  clip_.reset();
  heard_.clear();
  heardCount_ = 0;
  error_.clear();
  capture_ = OpenAudioCapture(world_, error_);
  if (!capture_) {
    state_ = State::Failed;
    world_.log().Errorf("voice recording: there is nothing to record with: {}", error_);
    return false;
  }
  rate_ = capture_->rate();
  heard_.reserve(size_t(kMaxSeconds * rate_));
  state_ = State::Recording;
  return true;
}

void VoiceRecorder::Update() {
  if (state_ != State::Recording) return;
  capture_->Take(heard_);
  heardCount_ = heard_.size();
  if (double(heard_.size()) >= kMaxSeconds * rate_) Finish();
}

void VoiceRecorder::Stop() {
  if (state_ != State::Recording) return;
  capture_->Take(heard_);
  Finish();
}

double VoiceRecorder::recordedSeconds() const {
  return rate_ > 0 ? double(std::min(heardCount_, size_t(kMaxSeconds * rate_))) / rate_ : 0.0;
}

void VoiceRecorder::Finish() {
  capture_.reset();  // the microphone closes as soon as the words are in
  heard_.resize(std::min(heard_.size(), size_t(kMaxSeconds * rate_)));
  heardCount_ = heard_.size();
  const auto [begin, end] = SoundingSpan(heard_, rate_);
  if (begin == end) {
    state_ = State::Silent;
  } else if (double(end - begin) < kMinSoundSeconds * rate_) {
    state_ = State::TooShort;
  } else {
    line_.assign(heard_.begin() + std::ptrdiff_t(begin), heard_.begin() + std::ptrdiff_t(end));
    BringToLineLevel(line_, rate_);
    clip_ = MakeClip(world_, line_, rate_);
    state_ = State::Ready;
  }
  heard_ = {};
}

bool VoiceRecorder::Save(const std::filesystem::path& file, std::string& error) const {
  if (state_ != State::Ready) {
    error = state_ == State::Silent     ? "the recording heard nothing"
            : state_ == State::TooShort ? "the recording is too short to be a line"
                                        : "there is no recorded line";
    return false;
  }
  return WriteWhole(file, WavWriter::Encode(line_.data(), int64_t(line_.size()), rate_, 1), error);
}

}  // namespace picturn
