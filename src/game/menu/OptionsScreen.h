#pragma once
// The grown-ups' links out of the game: a page given by the scene, and the
// publisher's listing in the app store, by the link of the platform's own
// store (Android's, iOS's). Where the device has no app store (a desktop, the
// web), the same listing opens as a web page instead; which opened is logged.
//
// Its quit button ends the game on a second tap: the first only shows that a
// second one quits (quitAgainLabel in place of quitLabel), and lapses after
// quitArmedSeconds or when the screen is left, so a tap meant for the music
// switch beside it ends nothing. Where the game may not end itself (a
// browser, iOS) the button is hidden.
//
// Its storage notice shows while the device has no room to keep the game for
// playing without a network (a web page's storage that ran out).
//
// Its level row stores the grown-up's choice of how hard the puzzles are,
// under "level_choice" ("2-3", "4-5", "6+", or "auto" for the game to
// choose), marked as the language is; no choice stored marks "4-5", the
// game's own board. Its clear button erases what the child has done (the
// levels the game chose, the album, the first moves shown) on a second tap,
// armed as the quit button is.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace picturn {

class OptionsScreen : public Component {
  PICTURN_TYPE(OptionsScreen, Component)

 public:
  void OpenURL(const std::string& url);
  void OpenMarketApps();
  void QuitGame();
  void ChooseLevel(const std::string& choice);
  void ClearProgress();

  Ref<GameObject> quitButton;      // hidden where the game cannot quit
  Ref<GameObject> quitLabel;       // shown while a tap only asks for a second
  Ref<GameObject> quitAgainLabel;  // shown while a second tap quits
  float quitArmedSeconds = 3.0f;   // how long a first tap waits for the second
  Ref<GameObject> storageNotice;   // shown while the device has no room for the game
  // The chosen-marks of the level row, in the order of kLevelChoices.
  std::vector<Ref<GameObject>> levelMarks;
  Ref<GameObject> clearLabel;       // shown while a tap only asks for a second
  Ref<GameObject> clearAgainLabel;  // shown while a second tap clears

  static constexpr const char* kLevelChoices[] = {"2-3", "4-5", "6+", "auto"};
  // What the clear button erases.
  static constexpr const char* kProgressKeys[] = {"level_tiles", "level_rings", "album", "first_move_shown"};

  // The listing as each platform opens it, settings of the build: the
  // Android store's link (made of COMPANY_ID), the iOS app store's link, and
  // the listing's web page for every other platform.
  static std::string AndroidStoreLink();
  static std::string IosStoreLink();
  static std::string StoreWebPage();

 protected:
  void Awake() override;
  void Update() override;
  void OnEnable() override { MarkLevel(); }
  void OnDisable() override;

 private:
  void ShowArmed(bool armed);
  void ShowStorageNotice();
  void MarkLevel();
  void ShowClearArmed(bool armed);

  // The publisher identifier of the store listing, a setting of the build.
  static const std::string COMPANY_ID;

  bool quitArmed_ = false;
  double armedAt_ = 0;  // real time of the first tap
  bool clearArmed_ = false;
  double clearArmedAt_ = 0;
};

}  // namespace picturn
