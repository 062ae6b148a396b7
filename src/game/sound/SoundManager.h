#pragma once
// The game's one sound player: five sound channels (audio sources set in the
// scene). A clip already sounding restarts on its channel instead of doubling;
// a new clip takes the lowest idle channel, and channel 5 is the overflow,
// taken without a test when channels 1 to 4 are all busy.
//
// A spoken line is played as a voice: it takes its channel by the same
// rules, and while it is heard every other sound ducks under it, so that a
// child hears the picture's name over its jingle.
#include <array>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioSource.h"

namespace picturn {

class SoundManager : public Component {
  PICTURN_TYPE(SoundManager, Component)

 public:
  Ref<AudioSource> audioSource1;
  Ref<AudioSource> audioSource2;
  Ref<AudioSource> audioSource3;
  Ref<AudioSource> audioSource4;
  Ref<AudioSource> audioSource5;  // the overflow channel

  void PlayAudio(const std::shared_ptr<AudioClip>& audioClip);
  void PlayVoice(const std::shared_ptr<AudioClip>& audioClip);
  void StopAudio(const std::shared_ptr<AudioClip>& audioClip);

 private:
  void Play(const std::shared_ptr<AudioClip>& clip, bool voice);
  std::array<AudioSource*, 5> Channels();
  // The first channel that is busy with this very clip, or null.
  AudioSource* BusyWith(const std::array<AudioSource*, 5>& channels, const std::shared_ptr<AudioClip>& clip);
  bool reportedMissing_ = false;
};

}  // namespace picturn
