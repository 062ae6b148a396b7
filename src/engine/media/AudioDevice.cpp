#include "engine/media/AudioDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include <SDL.h>
#include <SDL_mixer.h>
#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include "engine/media/AudioClip.h"

namespace picturn {

namespace {
std::weak_ptr<MixerSession>& SharedSession() {
  static std::weak_ptr<MixerSession> session;
  return session;
}

// ALSA prints several lines of its own to stderr when there is no sound card,
// before SDL reports the failure the game already handles. It lets a program
// set its error handler; SDL loads the same library later, so the quiet one
// is in place by then. A system without ALSA has nothing to quieten.
#ifndef __EMSCRIPTEN__
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
#endif

void QuietenAlsa() {
#ifndef __EMSCRIPTEN__  // a web page has no ALSA, and calling dlopen there stops the program
  static const bool done = [] {
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);  // kept open for the process
    if (!alsa) return true;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&IgnoreAlsaError);
    return true;
  }();
  (void)done;
#endif
}

// Whether ALSA has a device to play on. Without one (and without a sound
// server, which SDL tries first) SDL falls back to ALSA, which fails to open,
// and shutting it down to take the silent driver waits up to a tenth of a
// second for its device-watching thread: a machine without sound goes
// straight to the silent driver instead.
bool AlsaHasPlaybackDevice() {
#ifdef __EMSCRIPTEN__
  return true;  // a web page's sound is the browser's
#else
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("pcmC", 0) == 0 && name.back() == 'p') return true;  // pcmC0D0p: card 0, device 0, playback
  }
  return false;
#endif
}

bool OpenMixer() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, AudioDevice::kBufferSamples) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

// Frame times are sums of floats: a clip counts as done this close to its end.
constexpr double kEndTolerance = 1e-4;

int Volume128(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// Sample frames mixed at a time for the output being written.
constexpr int64_t kMixFrames = 1024;

// One decoded sample of the mixer's format, from -1 to 1.
float SampleAt(const Uint8* bytes, int bytesPerSample, bool isFloat) {
  switch (bytesPerSample) {
    case 1: return (float(*bytes) - 128.0f) / 128.0f;
    case 2: {
      Sint16 v;
      std::memcpy(&v, bytes, 2);
      return float(v) / 32768.0f;
    }
    case 4: {
      if (isFloat) {
        float f;
        std::memcpy(&f, bytes, 4);
        return f;
      }
      Sint32 v;
      std::memcpy(&v, bytes, 4);
      return float(double(v) / 2147483648.0);
    }
    default: return 0.0f;
  }
}
}  // namespace

std::shared_ptr<MixerSession> MixerSession::Acquire(Log& log, bool simulated) {
  if (auto existing = SharedSession().lock()) return existing;
  bool dummy = false;
  // Simulated sound never reaches a speaker: the dummy driver only decodes.
  if (simulated) {
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    dummy = true;
  }
  bool withoutDevice = false;
  if (!dummy) {
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);  // a simulated session earlier in the process chose the dummy driver
    QuietenAlsa();
    const char* chosen = SDL_GetHint(SDL_HINT_AUDIODRIVER);  // the player's own choice comes first
    if (!(chosen && *chosen) && !AlsaHasPlaybackDevice()) {
      SDL_SetHint(SDL_HINT_AUDIODRIVER, "pulseaudio,pipewire,dummy");
      withoutDevice = true;
    }
  }
  const bool opened = OpenMixer();
  if (opened && withoutDevice && SDL_GetCurrentAudioDriver() &&
      std::string_view(SDL_GetCurrentAudioDriver()) == "dummy") {
    dummy = true;
    log.Warningf("audio: no sound card (no sound server and no device to play on); the game runs silent");
  }
  if (!opened) {
    if (dummy) {
      log.Errorf("audio: the mixer does not open even on the dummy driver: {}", Mix_GetError());
      return nullptr;
    }
    const std::string reason = Mix_GetError();
    // The environment variable beats a normal hint, hence the override.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    dummy = true;
    if (!OpenMixer()) {
      log.Errorf("audio: no sound card ({}) and the dummy driver does not open: {}", reason, Mix_GetError());
      return nullptr;
    }
    log.Warningf("audio: no sound card ({}); the game runs silent", reason);
  }
  std::shared_ptr<MixerSession> s(new MixerSession());
  Uint16 format = 0;
  Mix_QuerySpec(&s->frequency_, &format, &s->outputChannels_);
  s->bytesPerSample_ = std::max(1, int(SDL_AUDIO_BITSIZE(format)) / 8);
  s->float_ = SDL_AUDIO_ISFLOAT(format);
  s->dummy_ = dummy;
  s->allocated_ = Mix_AllocateChannels(-1);
  for (int c = s->allocated_ - 1; c >= 0; --c) s->freeChannels_.push_back(c);
  SharedSession() = s;
  return s;
}

MixerSession::~MixerSession() {
  Mix_HaltMusic();
  Mix_HaltChannel(-1);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

double MixerSession::SecondsOf(const Mix_Chunk& chunk) const {
  const double bytesPerSecond = double(frequency_) * outputChannels_ * bytesPerSample_;
  return bytesPerSecond > 0 ? double(chunk.alen) / bytesPerSecond : 0.0;
}

int MixerSession::AllocateChannel() {
  if (freeChannels_.empty()) {
    const int grown = std::max(8, allocated_ * 2);
    Mix_AllocateChannels(grown);
    for (int c = grown - 1; c >= allocated_; --c) freeChannels_.push_back(c);
    allocated_ = grown;
  }
  const int c = freeChannels_.back();
  freeChannels_.pop_back();
  return c;
}

void MixerSession::FreeChannel(int channel) {
  if (channel < 0) return;
  if (streamingChannel_ == channel) {
    Mix_HaltMusic();
    streamingChannel_ = -1;
  }
  Mix_HaltChannel(channel);
  Mix_Volume(channel, MIX_MAX_VOLUME);
  Mix_Resume(channel);
  freeChannels_.push_back(channel);
}

// ---- the World's device

AudioDevice::AudioDevice(World& world) : world_(world), simulated_(world.options().simulatedAudio) {
  session_ = MixerSession::Acquire(world.log(), simulated_);
  lastAdvance_ = Now();
  if (!simulated_ || !session_) return;
  OpenOutput(mixOut_, world.options().audioOut, "mix");
  if (mixOut_.isOpen()) OpenOutput(voicesOut_, world.options().audioOutVoices, "voices");
  mixedFrames_ = std::llround(Now() * session_->frequency());
}

AudioDevice::~AudioDevice() {
  MixUpTo(Now());
  for (int c : owned_)
    if (session_) session_->FreeChannel(c);
}

void AudioDevice::OpenOutput(WavWriter& out, const std::filesystem::path& file, const char* what) {
  if (file.empty()) return;
  std::string error;
  if (!out.Open(file, session_->frequency(), session_->outputChannels(), error))
    world_.log().Errorf("audio: the {} cannot be written to {}: {}", what, file.string(), error);
}

double AudioDevice::Now() const { return world_.time().unscaledTime(); }

AudioDevice::Channel* AudioDevice::Find(int channel) {
  for (auto& [c, s] : channels_)
    if (c == channel) return &s;
  return nullptr;
}
const AudioDevice::Channel* AudioDevice::Find(int channel) const {
  for (const auto& [c, s] : channels_)
    if (c == channel) return &s;
  return nullptr;
}

float AudioDevice::DuckGain(double db) { return db <= 0 ? 1.0f : static_cast<float>(std::pow(10.0, -db / 20.0)); }

bool AudioDevice::VoiceHeard() const {
  for (const auto& [c, s] : channels_)
    if (s.voice && !s.paused && s.volume > 0.0f && IsPlaying(c)) return true;
  return false;
}

void AudioDevice::Advance() {
  MixUpTo(Now());
  // The frame gone by went from duckFromDb to duckDb; the coming one takes
  // the next step toward where the voices heard now want the rest.
  const double target = VoiceHeard() ? kDuckDb : 0.0;
  const double step = world_.time().unscaledDeltaTime();
  lastAdvance_ = Now();
  for (auto& [c, s] : channels_) {
    s.duckFromDb = s.duckDb;
    if (s.voice) s.duckDb = 0;
    else if (s.fresh) s.duckFromDb = s.duckDb = target;
    else if (s.duckDb < target) s.duckDb = std::min(target, s.duckDb + kDuckDb * step / kDuckDownSeconds);
    else s.duckDb = std::max(target, s.duckDb - kDuckDb * step / kDuckUpSeconds);
    s.fresh = false;
    if (!simulated_) ApplyVolume(c, s);
  }
}

float AudioDevice::HeardVolume(int channel) const {
  const Channel* s = Find(channel);
  return s ? s->volume * DuckGain(s->duckDb) : 0.0f;
}

void AudioDevice::ApplyVolume(int channel, Channel& c) {
  const int volume = Volume128(c.volume * DuckGain(c.duckDb));
  if (volume == c.applied) return;
  c.applied = volume;
  Mix_Volume(channel, volume);
  if (IsStreaming(channel)) Mix_VolumeMusic(volume);
}

void AudioDevice::MixUpTo(double time) {
  if (!recording()) return;
  const int channels = session_->outputChannels();
  const int bytes = session_->bytesPerSample();
  const bool isFloat = session_->floatSamples();
  const int64_t frameBytes = int64_t(channels) * bytes;
  const double rate = session_->frequency();
  const int64_t end = std::llround(time * rate);
  // Each sound's gain goes evenly from the last frame's to this one's.
  const double since = lastAdvance_ * rate, span = std::max(1.0, double(end) - since);
  while (mixedFrames_ < end) {
    const int64_t n = std::min(end - mixedFrames_, kMixFrames);
    mix_.assign(size_t(n * channels), 0.0f);
    voices_.assign(size_t(n * channels), 0.0f);
    for (const auto& [c, s] : channels_) {
      if (!s.playing || s.paused || !s.clip || !s.clip->chunk() || s.volume <= 0.0f) continue;
      const Mix_Chunk& chunk = *s.clip->chunk();
      const int64_t length = int64_t(chunk.alen) / frameBytes;
      if (length <= 0) continue;
      const int64_t first = std::llround(s.start * rate);
      const float fromGain = s.volume * DuckGain(s.duckFromDb), toGain = s.volume * DuckGain(s.duckDb);
      for (int64_t i = 0; i < n; ++i) {
        int64_t at = mixedFrames_ + i - first;
        if (at < 0) continue;
        if (at >= length) {
          if (!s.loop) break;
          at %= length;
        }
        const double along = std::clamp((double(mixedFrames_ + i) - since) / span, 0.0, 1.0);
        const float gain = fromGain + (toGain - fromGain) * static_cast<float>(along);
        const Uint8* frame = chunk.abuf + at * frameBytes;
        for (int k = 0; k < channels; ++k) {
          const float v = SampleAt(frame + k * bytes, bytes, isFloat) * gain;
          mix_[size_t(i * channels + k)] += v;
          if (s.voice) voices_[size_t(i * channels + k)] += v;
        }
      }
    }
    mixOut_.Write(mix_.data(), n);
    voicesOut_.Write(voices_.data(), n);
    mixedFrames_ += n;
  }
}

int AudioDevice::AcquireChannel() {
  if (!session_) return -1;
  const int c = session_->AllocateChannel();
  owned_.push_back(c);
  channels_.emplace_back(c, Channel{});
  return c;
}

void AudioDevice::ReleaseChannel(int channel) {
  const auto it = std::find(owned_.begin(), owned_.end(), channel);
  if (it == owned_.end()) return;
  MixUpTo(Now());
  owned_.erase(it);
  std::erase_if(channels_, [channel](const auto& p) { return p.first == channel; });
  session_->FreeChannel(channel);
}

void AudioDevice::Play(int channel, const std::shared_ptr<AudioClip>& clip, bool loop, float volume, bool voice) {
  Channel* s = Find(channel);
  if (!s) return;
  MixUpTo(Now());
  *s = Channel{};
  s->voice = voice;
  s->volume = std::clamp(volume, 0.0f, 1.0f);
  if (simulated_) {
    if (!clip || clip->length() <= 0) return;
    s->playing = true;
    s->loop = loop;
    s->length = clip->length();
    s->start = Now();
    if (recording()) s->clip = clip;
    return;
  }
  Stop(channel);
  if (!clip) return;
  if (clip->streamed()) {
    // The mixer streams one clip at a time: this one takes over from any other.
    Mix_HaltMusic();
    session_->SetStreamingChannel(channel);
    ApplyVolume(channel, *s);
    if (Mix_PlayMusic(clip->music(), loop ? -1 : 1) < 0) {
      world_.log().Errorf("audio: \"{}\" cannot be played: {}", clip->path(), Mix_GetError());
      session_->SetStreamingChannel(-1);
    }
    return;
  }
  ApplyVolume(channel, *s);
  if (!clip->chunk()) return;
  if (Mix_PlayChannel(channel, clip->chunk(), loop ? -1 : 0) < 0)
    world_.log().Errorf("audio: \"{}\" cannot be played: {}", clip->path(), Mix_GetError());
}

void AudioDevice::Stop(int channel) {
  Channel* s = Find(channel);
  if (!s) return;
  if (simulated_) {
    MixUpTo(Now());
    Channel stopped;
    stopped.voice = s->voice;
    stopped.volume = s->volume;
    *s = stopped;
    return;
  }
  s->paused = false;
  if (IsStreaming(channel)) {
    Mix_HaltMusic();
    Mix_ResumeMusic();
    session_->SetStreamingChannel(-1);
  }
  Mix_HaltChannel(channel);
  Mix_Resume(channel);
}

bool AudioDevice::IsPlaying(int channel) const {
  if (channel < 0) return false;
  if (!simulated_) return IsStreaming(channel) ? Mix_PlayingMusic() != 0 : Mix_Playing(channel) != 0;
  const Channel* s = Find(channel);
  if (!s || !s->playing) return false;
  if (s->loop) return true;
  const double elapsed = (s->paused ? s->pausedAt : Now()) - s->start;
  return elapsed < s->length - kEndTolerance;
}

void AudioDevice::SetVolume(int channel, float volume) {
  Channel* s = Find(channel);
  if (!s) return;
  MixUpTo(Now());
  s->volume = std::clamp(volume, 0.0f, 1.0f);
  if (!simulated_) ApplyVolume(channel, *s);
}

void AudioDevice::SetCategoryMuted(AudioCategory category, bool muted) {
  (category == AudioCategory::Music ? mutedMusic_ : mutedSound_) = muted;
}

bool AudioDevice::CategoryMuted(AudioCategory category) const {
  return category == AudioCategory::Music ? mutedMusic_ : mutedSound_;
}

void AudioDevice::Pause(int channel, bool paused) {
  Channel* s = Find(channel);
  if (!s || s->paused == paused) return;
  MixUpTo(Now());
  s->paused = paused;
  if (!simulated_) {
    if (IsStreaming(channel)) {
      if (paused) Mix_PauseMusic();
      else Mix_ResumeMusic();
    }
    if (paused) Mix_Pause(channel);
    else Mix_Resume(channel);
    return;
  }
  if (paused) s->pausedAt = Now();
  else s->start += Now() - s->pausedAt;  // the pause does not count as playing
}

}  // namespace picturn
