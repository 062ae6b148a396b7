#include "game/menu/Intro.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "game/localisation/TranslationManager.h"

namespace picturn {

PICTURN_REGISTER(Intro)

void Intro::Describe(TypeBuilder<Intro>& t) {
  t.Field("button_es", &Intro::button_es)
      .Field("button_en", &Intro::button_en)
      .Field("audioWelcome_es", &Intro::audioWelcome_es)
      .Field("audioWelcome_en", &Intro::audioWelcome_en)
      .Field("puzzleCircle_es", &Intro::puzzleCircle_es)
      .Field("puzzleCircle_en", &Intro::puzzleCircle_en)
      .Field("puzzleSquare_es", &Intro::puzzleSquare_es)
      .Field("puzzleSquare_en", &Intro::puzzleSquare_en)
      .Field("soundManager", &Intro::soundManager)
      .Field("audioLanguage_es", &Intro::audioLanguage_es)
      .Field("audioLanguage_en", &Intro::audioLanguage_en)
      .Field("chosen_es", &Intro::chosen_es)
      .Field("chosen_en", &Intro::chosen_en)
      .Op("ChangeLanguageToEnglish", &Intro::ChangeLanguageToEnglish)
      .Op("ChangeLanguageToSpanish", &Intro::ChangeLanguageToSpanish)
      .Op("OpenSection", &Intro::OpenSection)
      .Op("SpeakInvitation", &Intro::SpeakInvitation)
      .Op("StopInvitation", &Intro::StopInvitation)
      .Op("StopWelcome", &Intro::StopWelcome);
}

std::shared_ptr<AudioClip> Intro::Clip(Role role, std::string_view code) const {
  // Only "es" and "en" are ever written by the game. Any other code can only
  // come from outside it; such a child hears the default language, Spanish,
  // rather than silence.
  const bool english = code == "en";
  switch (role) {
    case Role::Welcome: return (english ? audioWelcome_en : audioWelcome_es).get();
    case Role::Circle: return (english ? puzzleCircle_en : puzzleCircle_es).get();
    case Role::Square: return (english ? puzzleSquare_en : puzzleSquare_es).get();
  }
  return nullptr;
}

void Intro::Play(const std::shared_ptr<AudioClip>& clip) {
  if (SoundManager* sound = soundManager.get()) sound->PlayVoice(clip);
  else world().log().Errorf("Intro on {}: no sound manager is set", gameObject().Path());
}

void Intro::SetActive(const Ref<GameObject>& object, bool active) {
  if (GameObject* g = object.get()) g->SetActive(active);
}

void Intro::MarkChosen(bool spanish) {
  SetActive(chosen_es, spanish);
  SetActive(chosen_en, !spanish);
}

void Intro::Start() {
  Prefs& prefs = world().prefs();
  if (prefs.GetString("language").empty()) prefs.SetString("language", "es");
  const std::string code = prefs.GetString("language");
  world().log().Debug(code);
  if (code == "es") {
    SetActive(button_en, false);
    SetActive(button_es, true);
  } else {
    SetActive(button_en, true);
    SetActive(button_es, false);
  }
  MarkChosen(code == "es");
  actualWelcomeAudio_ = Clip(Role::Welcome, code);
  Play(actualWelcomeAudio_);
}

void Intro::LanguageChanged(const std::shared_ptr<AudioClip>& spokenName, const AssetRef<AudioClip>& otherName) {
  if (TranslationManager* table = TranslationManager::instance()) table->RefreshActiveLabels();
  // Not set: silent. An empty clip would still take a channel, and with
  // every channel busy it would silence the overflow channel.
  if (!spokenName) return;
  // The name of the language left, if it still speaks, gives way: taps in
  // quick succession say one name at a time, the latest. A name never
  // played is not loaded for this.
  if (SoundManager* sound = soundManager.get(); sound && otherName.loaded()) sound->StopAudio(otherName.get());
  Play(spokenName);
}

void Intro::ChangeLanguageToEnglish() {
  world().prefs().SetString("language", "en");
  SetActive(button_en, true);
  SetActive(button_es, false);
  MarkChosen(false);
  LanguageChanged(audioLanguage_en.get(), audioLanguage_es);
}

void Intro::ChangeLanguageToSpanish() {
  world().prefs().SetString("language", "es");
  SetActive(button_en, false);
  SetActive(button_es, true);
  MarkChosen(true);
  LanguageChanged(audioLanguage_es.get(), audioLanguage_en);
}

void Intro::SpeakInvitation() {
  invitation_ = Clip(Role::Welcome, world().prefs().GetString("language"));
  if (invitation_) Play(invitation_);
}

void Intro::StopInvitation() {
  if (SoundManager* sound = soundManager.get(); sound && invitation_) sound->StopAudio(invitation_);
}

void Intro::StopWelcome() {
  if (SoundManager* sound = soundManager.get()) sound->StopAudio(actualWelcomeAudio_);
  StopInvitation();
}

void Intro::OpenSection(GameObject* section) {
  StopWelcome();
  if (!section) {
    world().log().Errorf("Intro on {}: OpenSection was given no screen to open", gameObject().Path());
    return;
  }
  const Role role = section->name() == "CircularPuzzle" ? Role::Circle : Role::Square;
  Play(Clip(role, world().prefs().GetString("language")));
  section->SetActive(true);
}

}  // namespace picturn
