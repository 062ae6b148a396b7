/*
 * Keeps the music and sound switches in the preferences and makes the audio device and the on/off
 * objects agree with them. The toggles go through the setters, which store a value and call Apply;
 * Apply reads both switches back, so no second copy of their state is held here.
 */
#include "game/sound/SoundSwitches.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/media/AudioDevice.h"

namespace picturn {

PICTURN_REGISTER(SoundSwitches)

void SoundSwitches::Describe(TypeBuilder<SoundSwitches>& t) {
  t.Field("musicOn", &SoundSwitches::musicOn)
      .Field("musicOff", &SoundSwitches::musicOff)
      .Field("soundOn", &SoundSwitches::soundOn)
      .Field("soundOff", &SoundSwitches::soundOff)
      .Op("ToggleMusic", &SoundSwitches::ToggleMusic)
      .Op("ToggleSound", &SoundSwitches::ToggleSound)
      .Op("SetMusicOn", &SoundSwitches::SetMusicOn)
      .Op("SetSoundOn", &SoundSwitches::SetSoundOn);
}

namespace {
// Only "off" turns a switch off: a missing, hand-edited or damaged value
// leaves the sound on, which is what a child starting the game expects.
bool IsOn(World& world, const char* key) { return world.prefs().GetString(key) != "off"; }

// Shows one of the pair and hides the other; a reference left unset is skipped, so a scene may
// wire just one of them.
void Show(const Ref<GameObject>& on, const Ref<GameObject>& off, bool isOn) {
  if (GameObject* g = on.get()) g->SetActive(isOn);
  if (GameObject* g = off.get()) g->SetActive(!isOn);
}
}  // namespace

bool SoundSwitches::musicIsOn() const { return IsOn(world(), kMusicKey); }
bool SoundSwitches::soundIsOn() const { return IsOn(world(), kSoundKey); }

bool SoundSwitches::SoundOn(World& world) { return IsOn(world, kSoundKey); }

void SoundSwitches::Buzz(World& world, const std::vector<int>& pattern) {
  if (SoundOn(world)) world.application().Vibrate(pattern);
}

void SoundSwitches::Awake() { Apply(); }
// Setters apply only to their own instance, so one that was disabled meanwhile catches up with the
// stored values here.
void SoundSwitches::OnEnable() { Apply(); }

void SoundSwitches::Apply() {
  const bool music = musicIsOn();
  const bool sound = soundIsOn();
  AudioDevice& device = world().Get<AudioDevice>();
  // The device is told what is muted, the opposite of what the switch stores, hence the negation.
  device.SetCategoryMuted(AudioCategory::Music, !music);
  device.SetCategoryMuted(AudioCategory::Sound, !sound);
  Show(musicOn, musicOff, music);
  Show(soundOn, soundOff, sound);
}

void SoundSwitches::SetMusicOn(bool on) {
  // Stored before Apply, which reads the preference: the other way round, the old state would be
  // shown and heard.
  world().prefs().SetString(kMusicKey, on ? "on" : "off");
  Apply();
}

void SoundSwitches::SetSoundOn(bool on) {
  world().prefs().SetString(kSoundKey, on ? "on" : "off");
  Apply();
}

// A missing value reads as on, so the first toggle stores "off".
void SoundSwitches::ToggleMusic() { SetMusicOn(!musicIsOn()); }
void SoundSwitches::ToggleSound() { SetSoundOn(!soundIsOn()); }

}  // namespace picturn
