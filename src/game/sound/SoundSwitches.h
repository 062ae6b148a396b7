#pragma once
// The grown-ups' two sound switches: the music, and all other sound (the
// menu's voices, the five sound channels, the reward video's sound). Kept in
// the preferences beside the language, "music" and "sound", each "on" or
// "off"; anything else stored there reads as on. The audio device silences
// a switched-off category itself, so no other component needs to know.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace picturn {

class GameObject;
class World;

class SoundSwitches : public Component {
  PICTURN_TYPE(SoundSwitches, Component)

 public:
  // Shown while the switch is on, and while it is off.
  Ref<GameObject> musicOn;
  Ref<GameObject> musicOff;
  Ref<GameObject> soundOn;
  Ref<GameObject> soundOff;

  void ToggleMusic();
  void ToggleSound();
  void SetMusicOn(bool on);
  void SetSoundOn(bool on);
  bool musicIsOn() const;
  bool soundIsOn() const;

  // The switches as stored, for what goes with them outside the audio device.
  static bool SoundOn(World& world);
  // A short buzz of the device in the child's hand (milliseconds on, off,
  // on, ...), which goes with the sounds: nothing with the sound switched off.
  static void Buzz(World& world, const std::vector<int>& pattern);

  static constexpr const char* kMusicKey = "music";
  static constexpr const char* kSoundKey = "sound";

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  void Apply();
};

}  // namespace picturn
