#pragma once
// A parent's spoken line, recorded for a family picture: at most kMaxSeconds,
// then made ready as the game's own lines are, so that it sounds beside them
// at the same level: the silence before and after the words cut (10 ms
// windows under kSilenceDb are silence), the whole brought to kLineRmsDb RMS,
// and its peaks held under kPeakCeilingDb by a limiter.
//
// The capture (the microphone, or a headless run's WAV file) is open only
// from Start to the end of the recording, and never before Start. The
// recording ends on Stop, or by itself once it has kMaxSeconds of sound; its
// owner calls Update once a frame meanwhile. A recording that holds only
// silence, or under kMinSoundSeconds from its first sound to its last, is no
// line: it ends Silent or TooShort, and Save refuses it.
//
// A ready line is a clip any audio source plays (to listen to it before
// keeping it), and Save writes it as a WAV file, whole or not at all.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace picturn {

class AudioCapture;
class AudioClip;
class World;

class VoiceRecorder {
 public:
  static constexpr double kMaxSeconds = 5.0;
  static constexpr double kMinSoundSeconds = 0.3;
  static constexpr double kSilenceDb = -50.0;
  static constexpr double kLineRmsDb = -18.0;
  static constexpr double kPeakCeilingDb = -2.0;

  enum class State {
    Idle,       // nothing recorded yet
    Recording,  // the capture is open
    Ready,      // a line is there to play and to save
    Silent,     // the recording heard nothing
    TooShort,   // it heard too little to be a line
    Failed,     // no capture could be opened; see error()
  };

  explicit VoiceRecorder(World& world);
  ~VoiceRecorder();
  VoiceRecorder(const VoiceRecorder&) = delete;
  VoiceRecorder& operator=(const VoiceRecorder&) = delete;

  // Opens the capture and starts a new recording, dropping any line before;
  // false (Failed) when there is no capture to open. A recording under way
  // goes on.
  bool Start();
  // Ends the recording, closes the capture and makes the line ready.
  void Stop();
  // Takes what the capture heard since the last frame; stops at kMaxSeconds.
  void Update();

  State state() const { return state_; }
  bool recording() const { return state_ == State::Recording; }
  // Why the capture did not open.
  const std::string& error() const { return error_; }
  // Seconds heard so far in the recording under way, or in the last one.
  double recordedSeconds() const;

  // The ready line: mono samples at rate(), and a clip of them (null when
  // not Ready, or when there is no audio device to play it on).
  const std::vector<float>& samples() const { return line_; }
  int rate() const { return rate_; }
  const std::shared_ptr<AudioClip>& clip() const { return clip_; }

  // Writes the ready line to `file` as a WAV of 32-bit float samples: a
  // temporary file beside it, flushed to disk and renamed over it, so that
  // the file holds the old line or the new one whole. False, with the
  // reason, when it could not, or when there is no ready line.
  bool Save(const std::filesystem::path& file, std::string& error) const;

 private:
  void Finish();

  World& world_;
  State state_ = State::Idle;
  std::string error_;
  std::unique_ptr<AudioCapture> capture_;
  std::vector<float> heard_;  // the recording under way, as captured
  size_t heardCount_ = 0;     // samples the last recording heard
  std::vector<float> line_;
  int rate_ = 0;
  std::shared_ptr<AudioClip> clip_;
};

}  // namespace picturn
