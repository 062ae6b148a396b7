#pragma once
// The grown-ups' two sound switches: the music, and all other sound (the
// menu's voices, the five sound channels, the reward video's sound). Kept in
// the preferences beside the language, "music" and "sound", each "on" or
// "off"; anything else stored there reads as on. The audio device silences
// a switched-off category itself, so no other component needs to know.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace picturn {

class GameObject;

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

  static constexpr const char* kMusicKey = "music";
  static constexpr const char* kSoundKey = "sound";

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  void Apply();
};

}  // namespace picturn
