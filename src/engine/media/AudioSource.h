#pragma once
// A sound on a scene object: the clip last given to it, played on a mixer
// channel of its own. Busy (isPlaying) from Play until Stop or the clip's end.
// With playOnAwake it starts each time its object is activated; every
// deactivation stops it (the background music is such an object).
//
// Each source belongs to a category, music or other sound, and the device
// silences a whole category when the player turns it off: the source goes on
// playing unheard, so whatever waits on it (a busy channel, a clip's end)
// behaves the same with the sound on or off.
//
// A source marked as a voice plays a spoken line: while a voice is heard,
// every other sound ducks under it (the audio device keeps the rule).
//
// Told to play a clip whose file is still on its way, it plays it once the
// file has come, unless stopped (or deactivated) before; meanwhile it is not
// playing.
#include <memory>

#include "engine/core/Component.h"
#include "engine/media/AudioClip.h"
#include "engine/reflect/Enum.h"

namespace picturn {

class AudioDevice;

enum class AudioCategory { Sound, Music };

class AudioSource : public Component {
  PICTURN_TYPE(AudioSource, Component)

 public:
  ~AudioSource() override;

  std::shared_ptr<AudioClip> clip;
  float volume = 1.0f;  // 0 to 1; a change takes effect within the frame
  bool loop = false;    // read when the clip starts
  bool mute = false;
  bool playOnAwake = true;  // plays on every activation
  AudioCategory category = AudioCategory::Sound;
  bool voice = false;  // read when the clip starts: it plays a spoken line

  // Always from the clip's beginning; an empty clip sounds nothing.
  void Play();
  void Stop();
  bool isPlaying() const;
  // Playing and heard: not muted, its volume above 0 and its category on.
  bool audible() const;
  // The volume it is mixed at now: 0 unless audible; under a voice, lower.
  float heardVolume() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;

 private:
  // For dumps and scripts: setting it true plays, false stops.
  void SetPlaying(bool playing);
  void SetAudible(bool) {}  // read only: shown in dumps
  void SetHeardVolume(float) {}
  float EffectiveVolume() const;
  bool EnsureChannel();

  AudioDevice* device_ = nullptr;
  int channel_ = -1;
  float appliedVolume_ = -1.0f;
  std::shared_ptr<AudioClip> waitingFor_;  // told to play it before its file came
};

}  // namespace picturn

PICTURN_ENUM(picturn::AudioCategory, {"Sound", 0}, {"Music", 1})
