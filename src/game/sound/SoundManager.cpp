/*
 * Picks one of five audio sources for a clip. PlayAudio and PlayVoice differ only in the flag they
 * hand to Play, which first looks for a channel already sounding the clip and then for an idle
 * one. StopAudio uses the same search, so a clip that is not sounding is left alone.
 */
#include "game/sound/SoundManager.h"

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"

namespace picturn {

PICTURN_REGISTER(SoundManager)

void SoundManager::Describe(TypeBuilder<SoundManager>& t) {
  t.Field("audioSource1", &SoundManager::audioSource1)
      .Field("audioSource2", &SoundManager::audioSource2)
      .Field("audioSource3", &SoundManager::audioSource3)
      .Field("audioSource4", &SoundManager::audioSource4)
      .Field("audioSource5", &SoundManager::audioSource5);
}

// Positions matter to Play: 0 to 3 are the ordinary channels and 4 is the overflow, so an unset
// one stays in the array as null. Only the first gap found is logged; with 2 and 4 unset, the log
// names 2.
std::array<AudioSource*, 5> SoundManager::Channels() {
  std::array<AudioSource*, 5> channels = {audioSource1.get(), audioSource2.get(), audioSource3.get(),
                                          audioSource4.get(), audioSource5.get()};
  // A channel the scene left unset is skipped; say so once, it is a wiring fault.
  for (size_t i = 0; i < channels.size() && !reportedMissing_; ++i) {
    if (!channels[i]) {
      world().log().Errorf("SoundManager on {}: sound channel {} has no audio source", gameObject().Path(), i + 1);
      reportedMissing_ = true;
    }
  }
  return channels;
}

AudioSource* SoundManager::BusyWith(const std::array<AudioSource*, 5>& channels,
                                    const std::shared_ptr<AudioClip>& clip) {
  // Play never clears a channel's clip, so a finished channel can still hold this one; hence
  // isPlaying is asked as well.
  for (AudioSource* channel : channels)
    if (channel && channel->isPlaying() && channel->clip == clip) return channel;
  return nullptr;
}

void SoundManager::PlayAudio(const std::shared_ptr<AudioClip>& audioClip) { Play(audioClip, false); }

void SoundManager::PlayVoice(const std::shared_ptr<AudioClip>& audioClip) { Play(audioClip, true); }

void SoundManager::Play(const std::shared_ptr<AudioClip>& clip, bool voice) {
  const std::array<AudioSource*, 5> channels = Channels();

  // A clip that is already sounding starts again where it plays.
  if (AudioSource* playing = BusyWith(channels, clip)) {
    playing->Stop();
    // The same clip may have been started through the other entry point, so the flag is set again
    // on a restart.
    playing->voice = voice;
    playing->Play();
    return;
  }

  // The lowest idle channel of 1 to 4, else the overflow channel whatever it plays.
  AudioSource* chosen = channels[4];
  for (size_t i = 0; i < 4; ++i) {
    if (channels[i] && !channels[i]->isPlaying()) {
      chosen = channels[i];
      break;
    }
  }
  // Null here means channels 1 to 4 are each busy or unset and the overflow is unset too; the clip
  // is dropped.
  if (!chosen) return;
  chosen->clip = clip;
  chosen->voice = voice;
  chosen->Play();
}

void SoundManager::StopAudio(const std::shared_ptr<AudioClip>& audioClip) {
  if (AudioSource* playing = BusyWith(Channels(), audioClip)) playing->Stop();
}

}  // namespace picturn
