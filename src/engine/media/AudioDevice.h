#pragma once
// The audio device: SDL2_mixer on the sound card, or on SDL's dummy driver
// when there is none (the game then runs silent instead of failing). Each
// audio source owns one mixer channel of it.
//
// In simulated mode (tests and headless runs) a channel plays a clip for
// exactly its length in unscaled game time, so that a test can wait a clip
// out frame by frame. Clips are still decoded by the mixer (on the dummy
// driver), so their lengths are the real ones. A headless run can have the
// simulated device write what it plays, mixed as a sound card would hear
// it, to a WAV file (WorldOptions::audioOut), and the voices alone to a
// second one, so that the voices can be measured against the rest.
//
// Voices come first: while a voice (a spoken line) is heard, every other
// sound (the jingles, the effects, the music) goes down kDuckDb, so that a
// child hears the words over them. What is sounding goes down quickly as
// the voice starts, and comes back up slowly once no voice is heard, evenly
// in decibels: a step a frame on the mixer's volumes, sample by sample in
// the output written. A sound that starts under a voice, or with it (the
// reward's jingle and its spoken line), starts down. Voices overlapping
// duck the rest as one voice does; a voice nobody hears (its sound switched
// off) ducks nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/media/AudioSource.h"
#include "engine/media/WavWriter.h"

struct Mix_Chunk;

namespace picturn {

class AudioClip;

// The mixer, opened once for the whole process and shared by every World:
// SDL2_mixer has one device. Closed when the last holder lets go (clips hold
// it too, so a chunk is never freed after its mixer).
class MixerSession {
 public:
  // Null when not even the dummy driver opens; the reason is logged.
  static std::shared_ptr<MixerSession> Acquire(Log& log, bool simulated);
  ~MixerSession();
  MixerSession(const MixerSession&) = delete;
  MixerSession& operator=(const MixerSession&) = delete;

  int frequency() const { return frequency_; }
  int outputChannels() const { return outputChannels_; }
  int bytesPerSample() const { return bytesPerSample_; }
  bool floatSamples() const { return float_; }
  bool onDummyDriver() const { return dummy_; }
  // Seconds of sound in a decoded chunk of this mixer's format.
  double SecondsOf(const Mix_Chunk& chunk) const;

  int AllocateChannel();  // grows the mixer's channels as needed
  void FreeChannel(int channel);

  // The channel whose clip is streaming (the mixer streams one at a time), or -1.
  int streamingChannel() const { return streamingChannel_; }
  void SetStreamingChannel(int channel) { streamingChannel_ = channel; }

 private:
  MixerSession() = default;
  int frequency_ = 0;
  int outputChannels_ = 0;
  int bytesPerSample_ = 2;
  bool float_ = false;
  bool dummy_ = false;
  std::vector<int> freeChannels_;
  int allocated_ = 0;
  int streamingChannel_ = -1;
};

class AudioDevice final : public WorldService {
 public:
  // Samples per mixer buffer: small, so a tap's sound starts within a frame.
  static constexpr int kBufferSamples = 512;
  // How far the rest goes down under a voice, and how fast, in unscaled time.
  static constexpr double kDuckDb = 20.0;
  static constexpr double kDuckDownSeconds = 0.1;
  static constexpr double kDuckUpSeconds = 0.5;

  explicit AudioDevice(World& world);
  ~AudioDevice() override;

  bool simulated() const { return simulated_; }
  // Null when no audio device could be opened at all.
  const std::shared_ptr<MixerSession>& session() const { return session_; }

  // A channel for one audio source; -1 when there is no device.
  int AcquireChannel();
  void ReleaseChannel(int channel);

  // Starts the clip from its beginning; a null clip sounds nothing. A voice
  // is a spoken line.
  void Play(int channel, const std::shared_ptr<AudioClip>& clip, bool loop, float volume, bool voice = false);
  void Stop(int channel);
  bool IsPlaying(int channel) const;
  bool IsStreaming(int channel) const { return session_ && channel >= 0 && session_->streamingChannel() == channel; }
  void SetVolume(int channel, float volume);
  // The volume the channel is mixed at now: its own, lower under a voice.
  float HeardVolume(int channel) const;
  void Pause(int channel, bool paused);

  // A category turned off is silent on every source of it from the next
  // frame on (each source applies its volume once a frame).
  void SetCategoryMuted(AudioCategory category, bool muted);
  bool CategoryMuted(AudioCategory category) const;

  // The frame's sound step, after everything that starts or stops a clip
  // in it: the rest goes a step down under a voice, or back up, and the
  // output being written gets what sounded up to now.
  void Advance();
  // The simulated output is being written: every clip is then decoded
  // whole, as the mix needs its samples.
  bool recording() const { return mixOut_.isOpen(); }

 private:
  // What the device keeps of each channel it owns. The clip's timing is
  // the simulated device's alone; the real mixer keeps its own.
  struct Channel {
    bool voice = false;
    bool paused = false;
    float volume = 1;  // the source's own
    int applied = -1;  // the real mixer's volume, 0 to 128, as last set
    // How far down it is under the voices, and where it stood a frame
    // before, for the output being written; fresh until its first frame.
    double duckDb = 0;
    double duckFromDb = 0;
    bool fresh = true;
    bool playing = false;
    bool loop = false;
    double length = 0;
    double start = 0;  // unscaled game time the clip started, moved on by pauses
    double pausedAt = 0;
    std::shared_ptr<AudioClip> clip;  // its samples, for the output being written
  };
  void OpenOutput(WavWriter& out, const std::filesystem::path& file, const char* what);
  // Writes the output from where it stands up to this unscaled time, with
  // the channels as they are: called before any channel changes.
  void MixUpTo(double time);
  double Now() const;
  Channel* Find(int channel);
  const Channel* Find(int channel) const;
  // A voice sounds and is heard.
  bool VoiceHeard() const;
  // The gain of a sound `db` down.
  static float DuckGain(double db);
  // Hands the real mixer the channel's volume, as far down as it is now.
  void ApplyVolume(int channel, Channel& c);

  World& world_;
  bool simulated_;
  std::shared_ptr<MixerSession> session_;
  std::vector<int> owned_;
  std::vector<std::pair<int, Channel>> channels_;
  double lastAdvance_ = 0;  // the unscaled time of the last frame's sound step
  bool mutedMusic_ = false;
  bool mutedSound_ = false;
  WavWriter mixOut_;
  WavWriter voicesOut_;
  int64_t mixedFrames_ = 0;  // sample frames written, from the run's start
  std::vector<float> mix_, voices_;
};

}  // namespace picturn
