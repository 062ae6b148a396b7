#include "engine/media/AudioCapture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include <SDL.h>

#include "engine/core/World.h"
#include "engine/media/AudioDevice.h"

namespace picturn {

namespace {

constexpr int kCaptureRate = 44100;

// A WAV file heard at the pace of unscaled game time from the moment it
// opens, then silence; silence throughout without a file.
class FileCapture final : public AudioCapture {
 public:
  FileCapture(World& world, std::vector<float> samples, int rate)
      : world_(world), samples_(std::move(samples)), rate_(rate), start_(world.time().unscaledTime()) {}

  int rate() const override { return rate_; }

  void Take(std::vector<float>& out) override {
    const int64_t due = std::max(taken_, int64_t(std::llround((world_.time().unscaledTime() - start_) * rate_)));
    const int64_t size = int64_t(samples_.size());
    const int64_t from = std::min(taken_, size), to = std::min(due, size);
    out.insert(out.end(), samples_.begin() + from, samples_.begin() + to);
    out.insert(out.end(), size_t(due - taken_ - (to - from)), 0.0f);  // past the file's end
    taken_ = due;
  }

 private:
  World& world_;
  std::vector<float> samples_;
  int rate_;
  double start_;
  int64_t taken_ = 0;
};

// Decodes a WAV file to mono floats at its own rate; false, with the reason,
// when SDL cannot read it.
bool ReadWav(const std::filesystem::path& file, std::vector<float>& samples, int& rate, std::string& error) {
  SDL_AudioSpec spec{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(file.string().c_str(), &spec, &buffer, &length)) {
    error = SDL_GetError();
    return false;
  }
  SDL_AudioCVT cvt{};
  if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 1, spec.freq) < 0) {
    error = SDL_GetError();
    SDL_FreeWAV(buffer);
    return false;
  }
  std::vector<Uint8> work(size_t(length) * std::max(cvt.len_mult, 1));
  std::memcpy(work.data(), buffer, length);
  SDL_FreeWAV(buffer);
  cvt.buf = work.data();
  cvt.len = int(length);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
    error = SDL_GetError();
    return false;
  }
  const int bytes = cvt.needed ? cvt.len_cvt : int(length);
  samples.resize(size_t(bytes) / sizeof(float));
  std::memcpy(samples.data(), work.data(), samples.size() * sizeof(float));
  rate = spec.freq;
  return true;
}

#ifndef __EMSCRIPTEN__
// SDL's default capture device, open from construction to destruction.
class MicrophoneCapture final : public AudioCapture {
 public:
  static std::unique_ptr<MicrophoneCapture> Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      error = SDL_GetError();
      return nullptr;
    }
    std::unique_ptr<MicrophoneCapture> capture(new MicrophoneCapture);
    SDL_AudioSpec want{}, have{};
    want.freq = kCaptureRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    // No changes allowed: SDL converts whatever the microphone gives to this.
    capture->device_ = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
    if (capture->device_ == 0) {
      error = SDL_GetError();
      return nullptr;
    }
    SDL_PauseAudioDevice(capture->device_, 0);
    return capture;
  }
  ~MicrophoneCapture() override {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  int rate() const override { return kCaptureRate; }

  void Take(std::vector<float>& out) override {
    const Uint32 bytes = SDL_GetQueuedAudioSize(device_) / sizeof(float) * sizeof(float);
    if (bytes == 0) return;
    const size_t at = out.size();
    out.resize(at + bytes / sizeof(float));
    const Uint32 got = SDL_DequeueAudio(device_, out.data() + at, bytes);
    out.resize(at + got / sizeof(float));
  }

 private:
  MicrophoneCapture() = default;
  SDL_AudioDeviceID device_ = 0;
};
#endif

}  // namespace

std::unique_ptr<AudioCapture> OpenAudioCapture(World& world, std::string& error) {
  if (world.options().simulatedAudio) {
    std::vector<float> samples;
    int rate = kCaptureRate;
    const std::filesystem::path& file = world.options().captureWav;
    if (!file.empty() && !ReadWav(file, samples, rate, error)) {
      error = "the capture file " + file.string() + " cannot be read: " + error;
      return nullptr;
    }
    return std::make_unique<FileCapture>(world, std::move(samples), rate);
  }
#ifdef __EMSCRIPTEN__
  // The page's microphone needs the player's permission, asked by the page
  // itself; until it hands its samples over there is nothing to hear.
  error = "the browser's microphone is not reachable from the game";
  return nullptr;
#else
  // The sound card's driver is the one the game plays on, chosen by the
  // audio device when it opens.
  world.Get<AudioDevice>();
  return MicrophoneCapture::Open(error);
#endif
}

}  // namespace picturn
