#pragma once
// The grown-ups' links out of the game: a page given by the scene, and the
// publisher's listing in the app store. Where the device has no app store to
// take the store link (a desktop, the web), the same listing opens as a web
// page instead; which of the two opened is logged. Its quit button ends the
// game; where the game may not end itself (a browser) the button is hidden.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace picturn {

class OptionsScreen : public Component {
  PICTURN_TYPE(OptionsScreen, Component)

 public:
  void OpenURL(const std::string& url);
  void OpenMarketApps();
  void QuitGame();

  Ref<GameObject> quitButton;  // hidden where the game cannot quit

  // The store link, and the web page of the same listing.
  static std::string StoreLink();
  static std::string StoreWebPage();

 protected:
  void Awake() override;

 private:
  // The publisher identifier of the store listing, a setting of the build.
  static const std::string COMPANY_ID;
};

}  // namespace picturn
