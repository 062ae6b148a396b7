#include "game/puzzles/PictureMedia.h"

#include "engine/core/World.h"

namespace picturn {

bool PictureMedia::LoadOneMore(World& world) {
  Resources& resources = world.resources();
  if (!videoLoaded) {
    video = resources.Load<VideoClip>(VideoPath(number));
    videoLoaded = true;
  } else if (!soundLoaded) {
    sound = resources.Load<AudioClip>(SoundPath(number));
    soundLoaded = true;
  } else if (!voiceLoaded) {
    voice = resources.Load<AudioClip>(VoicePath(language, number));
    voiceLoaded = true;
  } else {
    return false;
  }
  return true;
}

}  // namespace picturn
