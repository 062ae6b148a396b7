/*
 * Carries out a grown-up's choices: quitting, picking a level, clearing progress and opening the
 * store listing. Quit and clear share one pattern: the first call sets an armed flag and its time,
 * a second call while armed acts, and Update or OnDisable disarms. ShowArmed and ShowClearArmed
 * change the flag together with its labels, so the flags should be set through them alone. The
 * level choice lives in the prefs, and its marks are drawn from what is stored there.
 */
#include "game/menu/OptionsScreen.h"

#include <iterator>

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/services/Prefs.h"

#ifndef PICTURN_COMPANY_ID
#error "PICTURN_COMPANY_ID is set by the build (CMake cache variable PICTURN_COMPANY_ID)"
#endif
#ifndef PICTURN_STORE_WEB_PAGE
#error "PICTURN_STORE_WEB_PAGE is set by the build (CMake cache variable PICTURN_STORE_WEB_PAGE)"
#endif
#ifndef PICTURN_IOS_STORE_LINK
#error "PICTURN_IOS_STORE_LINK is set by the build (CMake cache variable PICTURN_IOS_STORE_LINK)"
#endif

namespace picturn {

PICTURN_REGISTER(OptionsScreen)

const std::string OptionsScreen::COMPANY_ID = PICTURN_COMPANY_ID;

void OptionsScreen::Describe(TypeBuilder<OptionsScreen>& t) {
  t.Field("quitButton", &OptionsScreen::quitButton)
      .Field("quitLabel", &OptionsScreen::quitLabel)
      .Field("quitAgainLabel", &OptionsScreen::quitAgainLabel)
      .Field("quitArmedSeconds", &OptionsScreen::quitArmedSeconds)
      .Field("storageNotice", &OptionsScreen::storageNotice)
      .Op("OpenURL", &OptionsScreen::OpenURL)
      .Op("OpenMarketApps", &OptionsScreen::OpenMarketApps)
      .Field("levelMarks", &OptionsScreen::levelMarks)
      .Field("clearLabel", &OptionsScreen::clearLabel)
      .Field("clearAgainLabel", &OptionsScreen::clearAgainLabel)
      .Op("QuitGame", &OptionsScreen::QuitGame)
      .Op("ChooseLevel", &OptionsScreen::ChooseLevel)
      .Op("ClearProgress", &OptionsScreen::ClearProgress);
}

void OptionsScreen::Awake() {
  // Hiding the button is not the only guard: QuitGame asks CanQuit again, since it is also
  // registered as an operation that can be called without this button.
  if (GameObject* button = quitButton.get(); button && !world().application().CanQuit()) button->SetActive(false);
  ShowStorageNotice();
}

void OptionsScreen::QuitGame() {
  Application& app = world().application();
  // Nothing to ask where the game cannot end: the application says so.
  if (!app.CanQuit() || quitArmed_) {
    // Disarmed before Quit, so that if Quit returns and the game goes on, the first label is back
    // and the next tap only asks.
    ShowArmed(false);
    app.Quit();
    return;
  }
  // Real time: a paused or slowed game must not change how long it waits.
  armedAt_ = world().time().unscaledTime();
  ShowArmed(true);
}

// Takes only an exact match with kLevelChoices: "6" or "Auto" is logged, and both the stored
// choice and the marks stay as they were.
void OptionsScreen::ChooseLevel(const std::string& choice) {
  bool known = false;
  for (const char* c : kLevelChoices) known = known || choice == c;
  if (!known) {
    world().log().Errorf("OptionsScreen on {}: \"{}\" is no level; the choices are 2-3, 4-5, 6+ and auto",
                         gameObject().Path(), choice);
    return;
  }
  world().prefs().SetString("level_choice", choice);
  MarkLevel();
}

// One index serves both lists, so levelMarks must follow the order of kLevelChoices. A stored "6+"
// gives index 2: the third mark goes on and the others off. A mark missing from the scene is
// skipped.
void OptionsScreen::MarkLevel() {
  const std::string stored = world().prefs().GetString("level_choice");
  size_t chosen = 1;  // nothing stored, or nothing known: the game's own board
  for (size_t i = 0; i < std::size(kLevelChoices); ++i)
    if (stored == kLevelChoices[i]) chosen = i;
  for (size_t i = 0; i < levelMarks.size(); ++i)
    if (GameObject* mark = levelMarks[i].get()) mark->SetActive(i == chosen);
}

void OptionsScreen::ClearProgress() {
  if (!clearArmed_) {
    clearArmedAt_ = world().time().unscaledTime();
    ShowClearArmed(true);
    return;
  }
  // Disarmed before erasing, so a third tap starts over by asking.
  ShowClearArmed(false);
  Prefs& prefs = world().prefs();
  // The keys level_choice and language are not in this list, so the grown-up's own settings
  // survive a clear.
  for (const char* key : kProgressKeys) prefs.DeleteKey(key);
  world().log().Debugf("OptionsScreen on {}: what the child has done is cleared", gameObject().Path());
}

void OptionsScreen::ShowClearArmed(bool armed) {
  clearArmed_ = armed;
  if (GameObject* label = clearLabel.get()) label->SetActive(!armed);
  if (GameObject* again = clearAgainLabel.get()) again->SetActive(armed);
}

void OptionsScreen::Update() {
  // Both waits use quitArmedSeconds. The tap handlers test only the flag, so a wait really ends in
  // the first Update at or after the limit: with 3 seconds, a tap at 2.9 still acts, and one after
  // that Update asks again.
  if (quitArmed_ && world().time().unscaledTime() - armedAt_ >= quitArmedSeconds) ShowArmed(false);
  if (clearArmed_ && world().time().unscaledTime() - clearArmedAt_ >= quitArmedSeconds) ShowClearArmed(false);
  ShowStorageNotice();
}

// The storage may run out while the screen shows: looked at every frame.
void OptionsScreen::ShowStorageNotice() {
  const bool full = world().application().storageFull();
  // Compared with activeSelf first, so SetActive is called only when the state changes and not on
  // every frame.
  if (GameObject* notice = storageNotice.get(); notice && notice->activeSelf() != full) notice->SetActive(full);
}

void OptionsScreen::OnDisable() {
  ShowArmed(false);
  ShowClearArmed(false);
}

void OptionsScreen::ShowArmed(bool armed) {
  quitArmed_ = armed;
  if (GameObject* label = quitLabel.get()) label->SetActive(!armed);
  if (GameObject* again = quitAgainLabel.get()) again->SetActive(armed);
}

// COMPANY_ID is a string built while the program starts, so these links must not be asked for from
// another file's static initialisers.
std::string OptionsScreen::AndroidStoreLink() { return "market://details?id=" + COMPANY_ID; }
std::string OptionsScreen::IosStoreLink() { return PICTURN_IOS_STORE_LINK; }
// The identifier is appended with nothing in between, so the build setting must end exactly where
// the identifier begins.
std::string OptionsScreen::StoreWebPage() { return PICTURN_STORE_WEB_PAGE + COMPANY_ID; }

void OptionsScreen::OpenURL(const std::string& url) { world().application().OpenURL(url); }

void OptionsScreen::OpenMarketApps() {
  Application& app = world().application();
  const std::string platform = app.Platform();
  // Each phone's own store opens its link; a desktop or a browser has none,
  // and shows the listing's web page.
  if (platform == "Android" || platform == "iOS") {
    const std::string link = platform == "iOS" ? IosStoreLink() : AndroidStoreLink();
    world().log().Debugf("OptionsScreen on {}: opening the store listing on {}: {}", gameObject().Path(), platform,
                         link);
    app.OpenURL(link);
  } else {
    world().log().Debugf("OptionsScreen on {}: no app store on {}, opening the listing's web page {}",
                         gameObject().Path(), platform, StoreWebPage());
    app.OpenURL(StoreWebPage());
  }
}

}  // namespace picturn
