#pragma once
// The four media of one picture, by its number: the picture itself, the
// reward video, the sound played with it and the spoken line in one
// language, each loaded by path from the resource folder:
// puzzles/N, videos/N, audios/N and videos_voices_LANG/N.
//
// A family picture has a number of its own, kFamilyFirst past its id (the
// family's ids are numbers), so it moves through the cycles as the game's
// pictures do. Its picture comes from the family's folder, not the resource
// folder, and it has no video and no sound of its own: its reward is the
// drawn celebration, with the parent's line or the game's.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/media/AudioClip.h"
#include "engine/media/Texture.h"
#include "engine/media/VideoClip.h"

namespace picturn {

class World;

struct PictureMedia {
  int32_t number = 0;
  std::string language;
  std::shared_ptr<Texture> picture;
  std::shared_ptr<VideoClip> video;
  std::shared_ptr<AudioClip> sound;
  std::shared_ptr<AudioClip> voice;
  // Which of the three besides the picture have been asked for (an absent
  // one stays null, and is not asked for twice; one whose file is still on
  // its way is asked for again once it is there).
  bool videoLoaded = false, soundLoaded = false, voiceLoaded = false;
  bool pictureLoaded = false;  // the picture has been asked for (null: it cannot be loaded)
  bool boardPrepared = false;  // the puzzle has cut what it needs from the picture

  static constexpr int32_t kFamilyFirst = 1'000'000;
  static bool IsFamily(int32_t n) { return n >= kFamilyFirst; }
  // The family picture's id; empty for one of the game's pictures.
  static std::string FamilyId(int32_t n) { return IsFamily(n) ? std::to_string(n - kFamilyFirst) : std::string(); }
  bool family() const { return IsFamily(number); }

  static std::string PicturePath(int32_t n) {
    return IsFamily(n) ? "family/" + FamilyId(n) : "puzzles/" + std::to_string(n);
  }
  static std::string VideoPath(int32_t n) { return "videos/" + std::to_string(n); }
  static std::string SoundPath(int32_t n) { return "audios/" + std::to_string(n); }
  // The game's line for a family picture without one of the parent's.
  static std::string GameLinePath(const std::string& language) { return "videos_voices_" + language + "/well_done"; }
  static std::string VoicePath(const std::string& language, int32_t n) {
    return "videos_voices_" + language + "/" + std::to_string(n);
  }

  // Loads the next medium not yet loaded, in the order video, sound, voice,
  // passing over those whose files are still on their way; false when none
  // is left to load now. Lets a picture be prepared one medium a frame.
  bool LoadOneMore(World& world);
  bool RestLoaded() const { return videoLoaded && soundLoaded && voiceLoaded; }
  // Whether one of the three not yet loaded has its file still on its way.
  bool RestComing(World& world) const;
  void LoadRest(World& world) {
    while (LoadOneMore(world)) {
    }
  }
};

}  // namespace picturn
