// The links out of the game: handed over unchanged, once per call; the store
// listing as a store link where an app store takes it, else as its web page.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/services/Prefs.h"
#include "game/menu/OptionsScreen.h"
#include "support/TestWorld.h"

namespace picturn::test {
namespace {

// Checks the options corner through its OptionsScreen component: the links it opens, the notice of
// full storage, the row of levels and the button that clears progress. Links puts a recording hook
// in place of the application's own way of opening a page, so a test compares the exact strings
// handed over. Corner, further down, starts with the screen inactive, so a test can store
// preferences first and then open it. Opening and closing matter there, because opening refreshes
// the marks and closing drops a half-made request to clear.
class Links {
 public:
  Links() {
    tw_.Load(R"({"objects": [{"name": "Options", "components": [{"type": "OptionsScreen"}]}]})");
    // The hook keeps a pointer to this object, so a Links must stay where it was built. It copies
    // the view into a string of its own. As tw_ is declared after opened, it is destroyed first,
    // and the list outlives the world that writes to it.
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
  // The empty string, the plain words and the non-ASCII letter show that nothing is checked,
  // dropped or encoded on the way.
  for (const char* url : {"https://example.org/privacy?a=1&b=2", "", "not a url at all", "https://example.org/ñ"})
    l.screen().OpenURL(url);
  // The first link again: a repeated link must be opened again, not skipped as a duplicate.
  l.screen().OpenURL("https://example.org/privacy?a=1&b=2");
  EXPECT_EQ(l.opened, (std::vector<std::string>{"https://example.org/privacy?a=1&b=2", "", "not a url at all",
                                                "https://example.org/ñ", "https://example.org/privacy?a=1&b=2"}));
}

TEST(OptionsScreen, TheStoreLinkIsThePrefixAndThePublisherIdAndNothingElse) {
  const std::string link = OptionsScreen::AndroidStoreLink();
  const std::string prefix = "market://details?id=";
  // Stops the test on failure, since the substr below throws if the link is shorter than the
  // prefix.
  ASSERT_EQ(link.compare(0, prefix.size(), prefix), 0);
  const std::string id = link.substr(prefix.size());
  EXPECT_FALSE(id.empty());
  EXPECT_EQ(id.find_first_not_of("0123456789"), std::string::npos) << id;
  // The web page names the same listing.
  const std::string page = OptionsScreen::StoreWebPage();
  EXPECT_EQ(page.compare(0, 8, "https://"), 0);
  // Compares the tail of the address, as long as the id, so the page has to end with the same id
  // as the store link.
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
    // A new world for each platform, so the list holds just this case's link and the log just its
    // lines.
    Links l;
    l.world().application().SetPlatform(c.platform);
    l.screen().OpenMarketApps();
    EXPECT_EQ(l.opened, std::vector<std::string>{c.url});
    const auto& debug = l.world().log().DebugLines();
    // Must stop here if the log is empty, because back() on an empty vector is undefined.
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
  // Closing the parent does not change the child's own activeSelf, so the notice is hidden at the
  // end only if OptionsScreen itself turned it off.
  tw->Find("Options")->SetActive(false);
  tw->application().SetStorageFull(false);
  tw->Find("Options")->SetActive(true);
  tw.Frames(1);
  EXPECT_FALSE(notice.activeSelf());
}

}  // namespace
}  // namespace picturn::test

namespace picturn::test {
namespace {

// The level row and the clear button, on a corner with its marks and labels.
class Corner {
 public:
  // Builds the list of mark paths and the matching child objects in one loop, so the two stay in
  // the same order. All four marks start active, so a single letter from Marked() proves that the
  // other three were switched off.
  Corner() {
    std::string marks, children;
    for (const char* m : {"A", "B", "C", "D"}) {
      marks += std::string(marks.empty() ? "" : ", ") + "\"Options/Mark" + m + "\"";
      children += std::string(children.empty() ? "" : ", ") + "{\"name\": \"Mark" + m + "\"}";
    }
    tw_.Load(R"({"objects": [{"name": "Options", "active": false, "components": [{"type": "OptionsScreen",
                "levelMarks": [)" +
             marks + R"(], "clearLabel": "Options/Label", "clearAgainLabel": "Options/Again"}],
                "children": [)" +
             children + R"(, {"name": "Label"}, {"name": "Again", "active": false}]}]})");
  }
  OptionsScreen& screen() { return *tw_->Find("Options")->GetComponent<OptionsScreen>(); }
  World& world() { return tw_.world(); }
  void Open(bool open = true) { tw_->Find("Options")->SetActive(open); }
  // Which marks show, as letters.
  std::string Marked() {
    std::string shown;
    for (const char* m : {"A", "B", "C", "D"})
      if (tw_->Find(std::string("Options/Mark") + m)->activeSelf()) shown += m;
    return shown;
  }
  TestWorld tw_;
};

TEST(OptionsScreen, TheLevelRowStoresTheChoiceAndMarksItAsTheLanguageIs) {
  Corner c;
  c.Open();
  EXPECT_EQ(c.Marked(), "B") << "no choice stored is the game's own board";
  struct Case {
    const char* choice;
    const char* marked;
  };
  // The marks follow the order of the row: A for 2-3, B for 4-5, C for 6+ and D for auto. With 4-5
  // last, the refused choice below has a known value to leave in place.
  for (const Case k : {Case{"2-3", "A"}, Case{"6+", "C"}, Case{"auto", "D"}, Case{"4-5", "B"}}) {
    c.screen().ChooseLevel(k.choice);
    EXPECT_EQ(c.world().prefs().GetString("level_choice"), k.choice);
    EXPECT_EQ(c.Marked(), k.marked) << k.choice;
  }
  // A value outside the four is refused: the stored choice stays and one error is logged. The
  // count of one also shows that the four valid choices logged none.
  c.screen().ChooseLevel("7-8");
  EXPECT_EQ(c.world().prefs().GetString("level_choice"), "4-5");
  ASSERT_EQ(c.world().log().ErrorLines().size(), 1u);
  EXPECT_NE(c.world().log().ErrorLines()[0].find("\"7-8\" is no level"), std::string::npos);
  // A choice stored before the corner opens is marked when it opens.
  c.Open(false);
  c.world().prefs().SetString("level_choice", "auto");
  c.Open();
  EXPECT_EQ(c.Marked(), "D");
}

TEST(OptionsScreen, TheClearButtonErasesWhatTheChildHasDoneOnASecondTapOnly) {
  Corner c;
  Prefs& prefs = c.world().prefs();
  // Settings, not progress: these two must survive the clearing.
  const std::vector<std::pair<std::string, std::string>> kept = {{"language", "en"}, {"level_choice", "auto"}};
  for (const auto& [key, value] : kept) prefs.SetString(key, value);
  // Called twice, because a successful clearing removes these keys and the last part needs them
  // back.
  const auto fill = [&] {
    for (const char* key : {"level_tiles", "level_rings", "album", "first_move_shown"}) prefs.SetString(key, "x");
  };
  fill();
  c.Open();
  c.screen().ClearProgress();
  EXPECT_TRUE(prefs.HasKey("album")) << "the first tap only asks for a second";
  EXPECT_TRUE(c.tw_->Find("Options/Again")->activeSelf());
  // The request lapses after a while, and the label asking for the second tap goes with it.
  c.tw_.Frames(200);  // the second tap comes too late
  EXPECT_FALSE(c.tw_->Find("Options/Again")->activeSelf());
  // After the lapse this counts as a first tap again and erases nothing; the next one, with no
  // frame between, is the second and erases.
  c.screen().ClearProgress();
  EXPECT_TRUE(prefs.HasKey("album"));
  c.screen().ClearProgress();
  for (const char* key : {"level_tiles", "level_rings", "album", "first_move_shown"}) EXPECT_FALSE(prefs.HasKey(key));
  for (const auto& [key, value] : kept) EXPECT_EQ(prefs.GetString(key), value);
  EXPECT_TRUE(c.tw_->Find("Options/Label")->activeSelf());
  // Leaving the corner lets a first tap lapse.
  fill();
  // No frame passes between this tap and the one after reopening, so it is the closing that
  // cancels the request and not the passing of time.
  c.screen().ClearProgress();
  c.Open(false);
  c.Open();
  c.screen().ClearProgress();
  EXPECT_TRUE(prefs.HasKey("album"));
}

}  // namespace
}  // namespace picturn::test
