// The links out of the game: handed over unchanged, once per call; the store
// listing as a store link where an app store takes it, else as its web page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/menu/OptionsScreen.h"
#include "support/TestWorld.h"

namespace picturn::test {
namespace {

class Links {
 public:
  Links() {
    tw_.Load(R"({"objects": [{"name": "Options", "components": [{"type": "OptionsScreen"}]}]})");
    tw_->application().SetOpenUrlHook([this](std::string_view url) { opened.emplace_back(url); });
  }
  OptionsScreen& screen() { return *tw_->Find("Options")->GetComponent<OptionsScreen>(); }
  World& world() { return tw_.world(); }
  std::vector<std::string> opened;

 private:
  TestWorld tw_;
};

TEST(OptionsScreen, OpenURLHandsTheLinkOverUnchangedOncePerCall) {
  Links l;
  for (const char* url : {"https://example.org/privacy?a=1&b=2", "", "not a url at all", "https://example.org/ñ"})
    l.screen().OpenURL(url);
  l.screen().OpenURL("https://example.org/privacy?a=1&b=2");
  EXPECT_EQ(l.opened, (std::vector<std::string>{"https://example.org/privacy?a=1&b=2", "", "not a url at all",
                                                "https://example.org/ñ", "https://example.org/privacy?a=1&b=2"}));
}

TEST(OptionsScreen, TheStoreLinkIsThePrefixAndThePublisherIdAndNothingElse) {
  const std::string link = OptionsScreen::AndroidStoreLink();
  const std::string prefix = "market://details?id=";
  ASSERT_EQ(link.compare(0, prefix.size(), prefix), 0);
  const std::string id = link.substr(prefix.size());
  EXPECT_FALSE(id.empty());
  EXPECT_EQ(id.find_first_not_of("0123456789"), std::string::npos) << id;
  // The web page names the same listing.
  const std::string page = OptionsScreen::StoreWebPage();
  EXPECT_EQ(page.compare(0, 8, "https://"), 0);
  EXPECT_EQ(page.substr(page.size() - id.size()), id);
  // The iOS app store has a link of its own, a setting beside the others.
  const std::string ios = OptionsScreen::IosStoreLink();
  EXPECT_NE(ios.find("://"), std::string::npos) << ios;
  EXPECT_NE(ios, link);
  EXPECT_NE(ios, page);
}

TEST(OptionsScreen, EachPlatformOpensItsOwnStoreAndEveryOtherTheListingsWebPage) {
  struct Case {
    const char* platform;
    std::string url;
    const char* logged;
  };
  const Case cases[] = {{"Android", OptionsScreen::AndroidStoreLink(), "store listing"},
                        {"iOS", OptionsScreen::IosStoreLink(), "store listing"},
                        {"Linux", OptionsScreen::StoreWebPage(), "web page"},
                        {"Windows", OptionsScreen::StoreWebPage(), "web page"},
                        {"Emscripten", OptionsScreen::StoreWebPage(), "web page"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.platform);
    Links l;
    l.world().application().SetPlatform(c.platform);
    l.screen().OpenMarketApps();
    EXPECT_EQ(l.opened, std::vector<std::string>{c.url});
    const auto& debug = l.world().log().DebugLines();
    ASSERT_FALSE(debug.empty());
    EXPECT_NE(debug.back().find(c.logged), std::string::npos) << debug.back();
    EXPECT_NE(debug.back().find(c.url), std::string::npos) << debug.back();
  }
}

// The device's storage ran out (the web page could not keep the game for
// playing offline): the corner says so from then on, looked at every frame.
TEST(OptionsScreen, TheStorageNoticeShowsOnceTheDeviceHasNoRoomLeft) {
  TestWorld tw;
  tw.Load(R"({"objects": [{"name": "Options", "components": [{"type": "OptionsScreen",
      "storageNotice": "Options/Full"}], "children": [{"name": "Full", "active": false}]}]})");
  GameObject& notice = *tw->Find("Options/Full");
  tw.Frames(2);
  EXPECT_FALSE(notice.activeSelf()) << "room enough: nothing said";
  tw->application().SetStorageFull(true);
  tw.Frames(1);
  EXPECT_TRUE(notice.activeSelf()) << "told while the corner is open";
  tw->Find("Options")->SetActive(false);
  tw->application().SetStorageFull(false);
  tw->Find("Options")->SetActive(true);
  tw.Frames(1);
  EXPECT_FALSE(notice.activeSelf());
}

}  // namespace
}  // namespace picturn::test
