// The ad service over the local ad SDK on a small World: the start-up
// sequence, the banner, interstitial and rewarded-video operations, the
// handlers with their log lines, hooks and time-scale rule, and the slot.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/ads/LocalAdSdk.h"
#include "engine/core/Input.h"
#include "game/ads/SAdsManager.h"
#include "support/TestWorld.h"

namespace picturn::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using AdPosition = SAdsManager::AdPosition;
using AdSize = SAdsManager::AdSize;

// One service on its own object, "Ads", with the given scene fields.
class Ads {
 public:
  // The fields are put into the component's JSON after its type and a comma, so they must hold at
  // least one field and no trailing comma. An empty platform keeps the World's own.
  explicit Ads(const std::string& fields = R"("AppKey": "key-1")", const std::string& platform = "") {
    // Set before the scene loads, so that the service finds the platform in place from its
    // creation on.
    if (!platform.empty()) tw_->application().SetPlatform(platform);
    tw_.Load(R"({"objects": [{"name": "Ads", "components": [{"type": "SAdsManager", )" + fields + "}]}]}");
    service_ = tw_->Find("Ads")->GetComponent<SAdsManager>();
    // Short, fixed times for the tests to count on: a load takes 0.5 s, the close button comes
    // after 1 s and a video lasts 2 s. They are set before the first frame, in which the service
    // starts the SDK and the first rewarded video begins to load.
    sdk().settings().loadSeconds = 0.5f;
    sdk().settings().closeButtonSeconds = 1.0f;
    sdk().settings().videoSeconds = 2.0f;
  }

  World& world() { return tw_.world(); }
  SAdsManager& service() { return *service_; }
  LocalAdSdk& sdk() { return world().Get<LocalAdSdk>(); }
  void Frames(int n) { tw_.Frames(n); }
  // Sixty frames make a second. The added half rounds to the nearest frame, where a plain cast
  // would lose one if the product came out a hair too small; 0.6 s gives 36 frames.
  void Seconds(double s) { tw_.Frames(int(s * 60.0 + 0.5)); }
  const std::vector<std::string>& Debug() { return world().log().DebugLines(); }
  const std::vector<std::string>& Errors() { return world().log().ErrorLines(); }
  // The record from its n-th line on, to look at what came after the start-up.
  std::vector<std::string> RecordFrom(size_t n) {
    const auto& r = sdk().record();
    // Returns a copy, and an empty one when the record has n lines or fewer, so a test can ask for
    // what came after the start-up even if nothing did.
    return n < r.size() ? std::vector<std::string>(r.begin() + long(n), r.end()) : std::vector<std::string>{};
  }

  // A finger-sized press and release through the real event system.
  void Tap(glm::vec2 screen) {
    // The press and the release each get a frame of their own, so the event system sees the button
    // go down before it comes up. A tap thus moves the time on by two frames.
    for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
      SDL_Event e{};
      e.type = type;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = int(screen.x);
      e.button.y = int(screen.y);
      world().Get<Input>().Inject(e);
      Frames(1);
    }
  }
  // Without a close button this returns false and neither injects an event nor runs a frame, so a
  // test can use it to check that the button is not there yet without moving the time on.
  bool TapClose() {
    glm::vec2 at;
    if (!sdk().CloseButtonCenter(at)) return false;
    Tap(at);
    return true;
  }

 private:
  TestWorld tw_;
  // Points into the World that tw_ owns; once a test has destroyed the object, service() must not
  // be used any more.
  SAdsManager* service_ = nullptr;
};

// One consent call, four metadata calls, the initialisation and the integration check.
// RecordFrom(kStartUp) skips them, and the count has to change along with the sequence.
constexpr size_t kStartUp = 7;  // calls of the start-up sequence

TEST(SAdsManager, StartsTheSdkInOrderOnItsFirstFrameWithTheChildDirectedSettings) {
  struct Case {
    const char* fields;
    std::vector<std::string> record;
  };
  // The first case leaves out Consent and DoNotSell and so pins their defaults, false and true.
  // The child-directed entries are the same in all cases, as no scene field here changes them.
  const Case cases[] = {
      {R"("AppKey": "key-1")",
       {"SetConsent false", R"(SetMetadata "do_not_sell" "True")", R"(SetMetadata "AdMob_TFCD" "true")",
        R"(SetMetadata "AdMob_TFUA" "true")", R"(SetMetadata "AppLovin_AgeRestrictedUser" "true")",
        R"(Initialise "key-1")", "ValidateIntegration"}},
      {R"("AppKey": "other key", "Consent": true, "DoNotSell": false)",
       {"SetConsent true", R"(SetMetadata "do_not_sell" "False")", R"(SetMetadata "AdMob_TFCD" "true")",
        R"(SetMetadata "AdMob_TFUA" "true")", R"(SetMetadata "AppLovin_AgeRestrictedUser" "true")",
        R"(Initialise "other key")", "ValidateIntegration"}},
      // An empty key goes to the SDK as it is.
      {R"("AppKey": "")",
       {"SetConsent false", R"(SetMetadata "do_not_sell" "True")", R"(SetMetadata "AdMob_TFCD" "true")",
        R"(SetMetadata "AdMob_TFUA" "true")", R"(SetMetadata "AppLovin_AgeRestrictedUser" "true")", R"(Initialise "")",
        "ValidateIntegration"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    Ads a(c.fields);
    std::vector<size_t> hookSawRecord;
    a.service().m_SdkInitialized = [&] { hookSawRecord.push_back(a.sdk().record().size()); };
    EXPECT_THAT(a.sdk().record(), IsEmpty()) << "nothing before the first frame";
    // More than one frame, so that a start-up repeated every frame would show as extra lines.
    a.Frames(3);
    EXPECT_THAT(a.sdk().record(), ElementsAreArray(c.record));
    // The hook runs once, right after the integration check, before the SDK reports anything.
    EXPECT_THAT(hookSawRecord, ElementsAre(kStartUp));
  }
}

TEST(SAdsManager, AStartUpHookSetAfterTheFirstFrameNeverRuns) {
  Ads a;
  a.Frames(1);
  int runs = 0;
  // The sequence ran in the frame above and looked for its hook then; a hook set later is not made
  // up for, even over a whole second of frames.
  a.service().m_SdkInitialized = [&] { ++runs; };
  a.Frames(60);
  EXPECT_EQ(runs, 0);
}

TEST(SAdsManager, LoadBannerMapsSizeAndPosition) {
  struct Case {
    AdSize size;
    AdPosition position;
    const char* call;
  };
  const Case cases[] = {
      {AdSize::BANNER, AdPosition::Top, "LoadBanner Banner Top"},
      {AdSize::BANNER, AdPosition::Bottom, "LoadBanner Banner Bottom"},
      {AdSize::LARGER, AdPosition::Top, "LoadBanner LargeBanner Top"},
      {AdSize::LARGER, AdPosition::Bottom, "LoadBanner LargeBanner Bottom"},
      // Anything but BANNER is large, anything but Top is the bottom.
      {AdSize(7), AdPosition(9), "LoadBanner LargeBanner Bottom"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    Ads a;
    a.Frames(1);
    a.service().size = c.size;
    a.service().position = c.position;
    int ready = 0;
    a.service().m_BannerReady = [&] { ++ready; };
    a.service().LoadBanner();
    EXPECT_THAT(a.RecordFrom(kStartUp), ElementsAre(c.call));
    EXPECT_THAT(a.Debug(), ElementsAre("LOAD BANNER"));
    // The load takes 0.5 s: at 0.4 s the hook must not have run yet, and at 0.6 s it must have run
    // exactly once.
    a.Seconds(0.4);
    EXPECT_EQ(ready, 0) << "the banner is not loaded yet";
    a.Seconds(0.2);
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(a.sdk().state().banner, "shown");
  }
}

TEST(SAdsManager, HideAndShowBannerLogAndReachTheSdk) {
  Ads a;
  a.Frames(1);
  a.service().LoadBanner();
  // The banner has to be loaded before it is hidden, or its state would not yet be the shown one
  // that the next calls switch.
  a.Seconds(0.6);
  a.service().HideBanner();
  EXPECT_EQ(a.sdk().state().banner, "hidden");
  a.service().ShowBanner();
  EXPECT_EQ(a.sdk().state().banner, "shown");
  EXPECT_THAT(a.RecordFrom(kStartUp), ElementsAre("LoadBanner Banner Top", "HideBanner", "DisplayBanner"));
  EXPECT_THAT(a.Debug(), ElementsAre("LOAD BANNER", "BANNER HIDE", "BANNER SHOW"));
}

TEST(SAdsManager, LoadAndShowBannerInPositionReplacesTheBannerAndLeavesPositionAlone) {
  Ads a(R"("AppKey": "k", "position": "Top", "size": "LARGER")");
  a.Frames(1);
  // The position given here counts for this one call only. The field stays Top, so the plain
  // LoadBanner below goes back to the top, and without destroying the banner first.
  a.service().LoadAndShowBannerInPosition(AdPosition::Bottom);
  EXPECT_EQ(a.service().position, AdPosition::Top);
  a.service().LoadBanner();
  EXPECT_THAT(a.RecordFrom(kStartUp),
              ElementsAre("DestroyBanner", "LoadBanner LargeBanner Bottom", "LoadBanner LargeBanner Top"));
  EXPECT_THAT(a.Debug(), ElementsAre("LOAD AND SHOW BANNER IN POSITION Bottom", "LOAD BANNER"));
}

TEST(SAdsManager, LoadAndShowBannerInPositionByNameTakesAMemberNameOrNumber) {
  Ads a;
  a.Frames(1);
  // Looks the operation up by name and calls it with a loosely typed value. Text is matched
  // against the names of the positions and a number is taken as the member's value, so 0 means
  // Top.
  const OpInfo* op = SAdsManager::StaticType().FindOp(Name("LoadAndShowBannerInPosition"));
  ASSERT_NE(op, nullptr);
  op->call(a.service(), Value("Bottom"));
  op->call(a.service(), Value(int32_t(0)));
  op->call(a.service(), Value("Left"));  // no such position: refused, nothing reaches the SDK
  EXPECT_THAT(a.RecordFrom(kStartUp),
              ElementsAre("DestroyBanner", "LoadBanner Banner Bottom", "DestroyBanner", "LoadBanner Banner Top"));
  EXPECT_THAT(a.Debug(),
              ElementsAre("LOAD AND SHOW BANNER IN POSITION Bottom", "LOAD AND SHOW BANNER IN POSITION Top"));
  ASSERT_EQ(a.Errors().size(), 1u);
  EXPECT_THAT(a.Errors()[0], ::testing::HasSubstr("LoadAndShowBannerInPosition"));
}

TEST(SAdsManager, InterstitialOpensAndClosesWithTheTimeScaleTouchedOnlyOnIos) {
  struct Case {
    const char* platform;
    float whileOpen;
    float afterClose;
  };
  // The scale is set to 0.5 before the ad opens. On iOS it goes to 0 and then to 1, not back to
  // 0.5; elsewhere it stays as it was. A start value of 1 would hide that difference.
  const Case cases[] = {{"iOS", 0.0f, 1.0f}, {"Android", 0.5f, 0.5f}, {"Linux", 0.5f, 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.platform);
    Ads a(R"("AppKey": "k")", c.platform);
    int loaded = 0, closed = 0;
    a.service().m_InterstitialLoaded = [&] { ++loaded; };
    a.service().m_InterstitialClose = [&] { ++closed; };
    a.Frames(1);
    a.world().time().SetTimeScale(0.5f);
    a.service().LoadInterstitial();
    EXPECT_FALSE(a.service().IsInterstitialLoad());
    // At a time scale of 0.5 these 0.6 s are only 0.3 s of game time, so a load that is finished
    // by now has run on real time.
    a.Seconds(0.6);
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(a.service().IsInterstitialLoad());
    a.service().ShowInterstitial();
    a.Frames(1);
    EXPECT_EQ(a.sdk().state().fullScreen, "interstitial");
    EXPECT_FLOAT_EQ(a.world().time().timeScale(), c.whileOpen);
    EXPECT_FALSE(a.TapClose()) << "no close button in the first second";
    a.Seconds(1.0);  // real time: it runs on while the game's time stands still
    ASSERT_TRUE(a.TapClose());
    EXPECT_EQ(a.sdk().state().fullScreen, "none");
    EXPECT_FLOAT_EQ(a.world().time().timeScale(), c.afterClose);
    EXPECT_EQ(closed, 1);
    EXPECT_THAT(a.Debug(), ElementsAre("ShowInterstitial"));
    // The first two readiness lines come from the test's own questions. The third is asked by
    // ShowInterstitial itself, which goes on to the SDK after a yes.
    EXPECT_THAT(a.RecordFrom(kStartUp),
                ElementsAre("LoadInterstitial", "IsInterstitialReady false", "IsInterstitialReady true",
                            "IsInterstitialReady true", "ShowInterstitial"));
  }
}

TEST(SAdsManager, ARewardThenACloseFillTheRewardBeforeItsHookAndLogBoth) {
  for (const char* platform : {"iOS", "Android"}) {
    SCOPED_TRACE(platform);
    Ads a(R"("AppKey": "k")", platform);
    a.sdk().settings().placementName = "Level3";
    a.sdk().settings().rewardName = "Coins";
    a.sdk().settings().rewardAmount = 25;
    std::vector<std::string> seen;
    a.service().m_VideoRewardOK = [&] {
      const SAdsManager& s = a.service();
      // Reads the service's fields from inside the hook, which proves that they are filled before
      // it is called and not after.
      seen.push_back("ok " + s.placementName + " " + s.rewardName + " " + std::to_string(s.rewardAmount));
    };
    // Notes the newest log line at the moment of the call, so the expected text shows that the
    // close is logged before its hook runs.
    a.service().m_VideoRewardClose = [&] { seen.push_back("close, log: " + a.Debug().back()); };
    a.Frames(1);
    EXPECT_FALSE(a.service().IsVideoRewardLoaded());
    a.Seconds(0.6);  // rewarded videos load by themselves once the SDK has started
    ASSERT_TRUE(a.service().IsVideoRewardLoaded());
    a.service().ShowRewardBasedVideo();
    a.Frames(1);
    const bool ios = std::string(platform) == "iOS";
    EXPECT_FLOAT_EQ(a.world().time().timeScale(), ios ? 0.0f : 1.0f);
    EXPECT_FALSE(a.TapClose()) << "no close button before the reward";
    // Opening the video must not grant anything yet: the amount is still 0 until the video has run
    // its 2 s.
    EXPECT_EQ(a.service().rewardAmount, 0);
    a.Seconds(2.0);
    EXPECT_THAT(seen, ElementsAre("ok Level3 Coins 25"));
    EXPECT_EQ(a.service().placementName, "Level3");
    ASSERT_TRUE(a.TapClose());
    EXPECT_THAT(seen, ElementsAre("ok Level3 Coins 25", "close, log: VIDEO CLOSED"));
    EXPECT_THAT(a.Debug(), ElementsAre("VIDEO REWARDED", "VIDEO CLOSED"));
    EXPECT_FLOAT_EQ(a.world().time().timeScale(), 1.0f);
    EXPECT_THAT(a.Errors(), IsEmpty());
  }
}

TEST(SAdsManager, EachLoadFailureIsLoggedWithTheSdksDescriptionAndRunsNoHook) {
  // Each row names the setting that makes one kind of load fail, the calls that load and show it,
  // and the line expected in the log. The rewarded video has no load call, as it loads by itself
  // after the start-up, and the banner has no show call to try.
  struct Case {
    const char* what;
    std::string LocalAdSdkSettings::*error;
    void (SAdsManager::*load)();
    void (SAdsManager::*show)();
    const char* line;
  };
  const Case cases[] = {
      {"banner", &LocalAdSdkSettings::bannerError, &SAdsManager::LoadBanner, nullptr, "BANNER FAILED no fill"},
      {"interstitial", &LocalAdSdkSettings::interstitialError, &SAdsManager::LoadInterstitial,
       &SAdsManager::ShowInterstitial, "INTERSTITIAL FAILED no fill"},
      {"rewarded video", &LocalAdSdkSettings::rewardedVideoError, nullptr, &SAdsManager::ShowRewardBasedVideo,
       "VIDEOREWARD ERROR no fill"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ads a;
    int hooks = 0;
    // All five event hooks count into the same number, so a failure that set off the wrong hook
    // would be noticed too.
    for (auto hook :
         {&SAdsManager::m_BannerReady, &SAdsManager::m_InterstitialLoaded, &SAdsManager::m_InterstitialClose,
          &SAdsManager::m_VideoRewardOK, &SAdsManager::m_VideoRewardClose})
      a.service().*hook = [&] { ++hooks; };
    // Set before the first frame, because the rewarded video starts to load as soon as the SDK has
    // started.
    a.sdk().settings().*c.error = "no fill";
    a.Seconds(0.6);
    if (c.load) (a.service().*c.load)();
    a.Seconds(0.6);
    // Asked for after the load has failed, so nothing may open, and the attempt must not add a
    // second line to the log either.
    if (c.show) (a.service().*c.show)();
    a.Seconds(0.6);
    EXPECT_THAT(a.Errors(), ElementsAre(c.line));
    EXPECT_EQ(hooks, 0);
    EXPECT_EQ(a.sdk().state().fullScreen, "none");
  }
}

TEST(SAdsManager, LoadsBeforeTheSdkStartedFailWithItsReason) {
  Ads a(R"("AppKey": "")");
  a.Frames(1);
  a.service().LoadBanner();
  a.service().LoadInterstitial();
  // One frame is enough here: these failures do not wait for the 0.5 s that a load takes, and they
  // are reported in the order of the calls.
  a.Frames(1);
  EXPECT_THAT(a.Errors(), ElementsAre("BANNER FAILED the SDK did not start: the application key is empty",
                                      "INTERSTITIAL FAILED the SDK did not start: the application key is empty"));
}

TEST(SAdsManager, ShowingWithNothingReadyDoesNothing) {
  Ads a;
  int hooks = 0;
  a.service().m_InterstitialClose = [&] { ++hooks; };
  a.service().m_VideoRewardOK = [&] { ++hooks; };
  a.Frames(1);
  a.service().ShowInterstitial();
  a.service().ShowRewardBasedVideo();  // the first video is still loading
  // Long enough for the first video to finish loading, which shows that the earlier request is
  // dropped and not kept until a video is ready.
  a.Seconds(3);
  EXPECT_THAT(a.RecordFrom(kStartUp), ElementsAre("IsInterstitialReady false", "IsRewardedVideoAvailable false"));
  EXPECT_THAT(a.Debug(), IsEmpty());
  EXPECT_THAT(a.Errors(), IsEmpty());
  EXPECT_EQ(hooks, 0);
}

TEST(SAdsManager, PauseAndResumeReachTheSdk) {
  Ads a;
  a.Frames(1);
  a.world().SetApplicationPaused(true);
  a.world().SetApplicationPaused(false);
  EXPECT_THAT(a.RecordFrom(kStartUp), ElementsAre("ApplicationPaused true", "ApplicationPaused false"));
}

TEST(SAdsManager, EveryNewServiceTakesTheSlotAndTheSlotEmptiesWithIt) {
  {
    // The block ends the World's life before the last check, which looks at the slot after the
    // tear-down.
    TestWorld tw;
    tw.Load(R"({"objects": [{"name": "First", "components": [{"type": "SAdsManager"}]},
                            {"name": "Second", "components": [{"type": "SAdsManager"}]}]})");
    SAdsManager* second = tw->Find("Second")->GetComponent<SAdsManager>();
    EXPECT_EQ(SAdsManager::instance.get(), second);
    EXPECT_TRUE(tw->Find("First")->GetComponent<SAdsManager>()->isActiveAndEnabled()) << "the first stays alive";
    tw->UnloadScene();
    EXPECT_EQ(SAdsManager::instance.get(), second) << "kept across scene loads";
    tw->DestroyImmediate(tw->Find("Second"));
    // The slot is emptied and does not fall back to the service that held it before.
    EXPECT_EQ(SAdsManager::instance.get(), nullptr);
  }
  EXPECT_EQ(SAdsManager::instance.world(), nullptr) << "a torn-down World leaves no slot behind";
}

TEST(SAdsManager, AServiceSwitchedOffAndOnHandlesEachEventOnceAndADestroyedOneNone) {
  Ads a;
  a.sdk().settings().bannerError = "no fill";
  a.Frames(1);
  GameObject* object = a.world().Find("Ads");
  object->SetActive(false);
  // Off and on again must not leave two subscriptions behind; if it did, the one failure below
  // would be logged twice.
  object->SetActive(true);
  a.service().LoadBanner();
  a.Seconds(0.6);
  EXPECT_THAT(a.Errors(), ElementsAre("BANNER FAILED no fill"));
  // Destroyed while a load is under way: its failure reaches no one.
  a.service().LoadBanner();
  a.world().DestroyImmediate(object);
  a.Seconds(0.6);
  // Still the one line from the first load. The second load had 0.5 s to go when its service was
  // destroyed, and the empty listener list below shows that the service took its handler with it.
  EXPECT_EQ(a.Errors().size(), 1u);
  EXPECT_EQ(a.sdk().events.bannerLoadFailed.size(), 0u);
}

TEST(SAdsManager, AFailingHookIsLoggedAndTheNextEventStillComes) {
  Ads a;
  // The exception has to stop at the service: it becomes one error line that names the object, the
  // hook and the exception's text, and the interstitial's events that follow still reach their own
  // hook.
  a.service().m_BannerReady = [] { throw std::runtime_error("caller bug"); };
  a.Frames(1);
  a.service().LoadBanner();
  a.Seconds(0.6);
  int closed = 0;
  a.service().m_InterstitialClose = [&] { ++closed; };
  a.service().LoadInterstitial();
  a.Seconds(0.6);
  a.service().ShowInterstitial();
  // Just over the one second after which the close button appears, so the tap below finds it.
  a.Seconds(1.1);
  ASSERT_TRUE(a.TapClose());
  EXPECT_EQ(closed, 1);
  ASSERT_EQ(a.Errors().size(), 1u);
  EXPECT_EQ(a.Errors()[0], "SAdsManager on Ads: the hook m_BannerReady failed: caller bug");
}

}  // namespace
}  // namespace picturn::test
