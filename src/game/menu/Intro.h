#pragma once
// The main menu: restores the stored language (Spanish on the very first
// run), shows the matching language button, greets the child in that
// language, switches language on request, and opens a puzzle screen with a
// spoken prompt that names the puzzle. Each voice loads when it is first
// played: the language not chosen costs nothing at start-up.
#include <memory>
#include <string_view>

#include "engine/base/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/media/AudioClip.h"
#include "game/sound/SoundManager.h"

namespace picturn {

class GameObject;

class Intro : public Component {
  PICTURN_TYPE(Intro, Component)

 public:
  Ref<GameObject> button_es;  // shown while the language is "es"
  Ref<GameObject> button_en;  // shown for any other language
  AssetRef<AudioClip> audioWelcome_es;
  AssetRef<AudioClip> audioWelcome_en;
  AssetRef<AudioClip> puzzleCircle_es;
  AssetRef<AudioClip> puzzleCircle_en;
  AssetRef<AudioClip> puzzleSquare_es;
  AssetRef<AudioClip> puzzleSquare_en;
  Ref<SoundManager> soundManager;
  // Optional: the language's own name, spoken in it, after a switch to it.
  AssetRef<AudioClip> audioLanguage_es;
  AssetRef<AudioClip> audioLanguage_en;
  // Optional: the marks of the grown-ups' corner, each shown while its
  // language is the one chosen (as the buttons above, "en" for any code
  // but "es").
  Ref<GameObject> chosen_es;
  Ref<GameObject> chosen_en;

  void ChangeLanguageToEnglish();
  void ChangeLanguageToSpanish();
  void OpenSection(GameObject* section);
  // The welcome spoken again, in the language chosen now: the invitation to
  // a child who has gone quiet on the menu (IdleInvitation). Stopped by
  // StopInvitation and by opening a section, as the welcome is.
  void SpeakInvitation();
  void StopInvitation();
  // The welcome and the invitation hushed, as opening a section does: for a
  // screen that opens without a prompt of the menu's (the album).
  void StopWelcome();

  const std::shared_ptr<AudioClip>& actualWelcomeAudio() const { return actualWelcomeAudio_; }

 protected:
  void Start() override;

 private:
  enum class Role { Welcome, Circle, Square };
  // The clip of a role for a language code.
  std::shared_ptr<AudioClip> Clip(Role role, std::string_view code) const;
  // Every clip of the menu is a spoken line: it plays as a voice.
  void Play(const std::shared_ptr<AudioClip>& clip);
  static void SetActive(const Ref<GameObject>& object, bool active);
  void MarkChosen(bool spanish);
  // After a switch: the labels showing take the new language, and the
  // language's name is spoken if the scene gives a clip for it, in place of
  // the other language's name.
  void LanguageChanged(const std::shared_ptr<AudioClip>& spokenName, const AssetRef<AudioClip>& otherName);

  std::shared_ptr<AudioClip> actualWelcomeAudio_;
  std::shared_ptr<AudioClip> invitation_;  // the last invitation spoken
};

}  // namespace picturn
