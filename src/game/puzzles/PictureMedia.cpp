#include "game/puzzles/PictureMedia.h"

#include "engine/core/World.h"

namespace picturn {

bool PictureMedia::LoadOneMore(World& world) {
  Resources& resources = world.resources();
  if (!videoLoaded && !resources.Coming(VideoClip::Kind(), VideoPath(number))) {
    video = resources.Load<VideoClip>(VideoPath(number));
    videoLoaded = true;
  } else if (!soundLoaded && !resources.Coming(AudioClip::Kind(), SoundPath(number))) {
    sound = resources.Load<AudioClip>(SoundPath(number));
    soundLoaded = true;
  } else if (!voiceLoaded && !resources.Coming(AudioClip::Kind(), VoicePath(language, number))) {
    voice = resources.Load<AudioClip>(VoicePath(language, number));
    voiceLoaded = true;
  } else {
    return false;
  }
  return true;
}

bool PictureMedia::RestComing(World& world) const {
  const Resources& resources = world.resources();
  return (!videoLoaded && resources.Coming(VideoClip::Kind(), VideoPath(number))) ||
         (!soundLoaded && resources.Coming(AudioClip::Kind(), SoundPath(number))) ||
         (!voiceLoaded && resources.Coming(AudioClip::Kind(), VoicePath(language, number)));
}

}  // namespace picturn
