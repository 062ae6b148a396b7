#include "game/puzzles/PictureMedia.h"

#include <filesystem>
#include <system_error>

#include "engine/core/World.h"
#include "game/family/FamilyPictures.h"

namespace picturn {

namespace {

// The parent's line for a family picture, "<id>.wav" beside its picture,
// loaded with the checks of every sound file; null when there is none or it
// does not load (said in one line).
std::shared_ptr<AudioClip> ParentsLine(World& world, const std::string& id) {
  const std::filesystem::path picture = world.Get<FamilyPictures>().PathOf(id);
  if (picture.empty()) return nullptr;
  std::filesystem::path file = picture;
  file.replace_extension(".wav");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
  std::string error;
  auto line = std::dynamic_pointer_cast<AudioClip>(AudioClip::Kind().load(world, file, error));
  if (!line) world.log().Warningf("the line of family picture {} is passed over: {}", id, error);
  else line->SetPath(file.string());  // what the sound channels name it by
  return line;
}

}  // namespace

bool PictureMedia::LoadOneMore(World& world) {
  Resources& resources = world.resources();
  if (family()) {
    // No video and no sound of its own; the parent's line, else the game's.
    if (voiceLoaded) return false;
    if (resources.Coming(AudioClip::Kind(), GameLinePath(language))) return false;
    videoLoaded = soundLoaded = voiceLoaded = true;
    voice = ParentsLine(world, FamilyId(number));
    if (!voice) voice = resources.Load<AudioClip>(GameLinePath(language));
    return true;
  }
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
  if (family()) return !voiceLoaded && resources.Coming(AudioClip::Kind(), GameLinePath(language));
  return (!videoLoaded && resources.Coming(VideoClip::Kind(), VideoPath(number))) ||
         (!soundLoaded && resources.Coming(AudioClip::Kind(), SoundPath(number))) ||
         (!voiceLoaded && resources.Coming(AudioClip::Kind(), VoicePath(language, number)));
}

}  // namespace picturn
