// The local ad SDK on its own: when ads become ready, when events go out,
// how a full-screen ad takes the touches, and how long its record grows.
#include "engine/ads/LocalAdSdk.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <SDL.h>

#include "engine/core/Input.h"
#include "engine/ui/Button.h"
#include "support/TestWorld.h"

namespace picturn::test {
namespace {

using ::testing::ElementsAre;

// Every event of the SDK, written down as it arrives.
struct Heard {
  std::vector<std::string> lines;
  // The handlers keep a pointer to this object, so it must not be copied or moved while the SDK
  // raises events.
  explicit Heard(LocalAdSdk& sdk) {
    AdEvents& e = sdk.events;
    e.bannerLoaded.Subscribe([this] { lines.push_back("bannerLoaded"); });
    e.bannerLoadFailed.Subscribe([this](const AdError& r) { lines.push_back("bannerLoadFailed " + r.description); });
    e.interstitialReady.Subscribe([this] { lines.push_back("interstitialReady"); });
    e.interstitialOpened.Subscribe([this] { lines.push_back("interstitialOpened"); });
    e.interstitialClosed.Subscribe([this] { lines.push_back("interstitialClosed"); });
    e.rewardedVideoOpened.Subscribe([this] { lines.push_back("rewardedVideoOpened"); });
    e.rewardedVideoClosed.Subscribe([this] { lines.push_back("rewardedVideoClosed"); });
    e.rewardedVideoRewarded.Subscribe([this](const AdReward& r) {
      lines.push_back("rewarded " + r.placementName + " " + r.rewardName + " " + std::to_string(r.amount));
    });
    e.rewardedVideoShowFailed.Subscribe(
        [this](const AdError& r) { lines.push_back("showFailed " + std::to_string(r.code) + " " + r.description); });
  }
};

// The left mouse button, pressed or released there with the next frame.
void Mouse(World& world, Uint32 type, glm::vec2 at) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  // Mouse events carry whole pixels, so fractions are cut off.
  e.button.x = int(at.x);
  e.button.y = int(at.y);
  world.Get<Input>().Inject(e);
}

TEST(LocalAdSdk, AnAdIsReadyAfterItsLoadTimeAndItsEventsComeOnlyFromTheFrameLoop) {
  for (float loadSeconds : {0.25f, 2.0f}) {
    SCOPED_TRACE(loadSeconds);
    TestWorld tw;
    LocalAdSdk& sdk = tw->Get<LocalAdSdk>();
    sdk.settings().loadSeconds = loadSeconds;
    Heard heard(sdk);
    sdk.Initialise("k");
    sdk.LoadBanner(AdBannerSize::LargeBanner, AdBannerPosition::Bottom);
    sdk.LoadInterstitial();
    // At sixty frames a second, 0.25 s is 15 frames and 2 s is 120. This stops one frame short,
    // after 14 or 119, and the single frame below completes the time.
    tw.Frames(int(loadSeconds * 60) - 1);
    EXPECT_TRUE(heard.lines.empty());
    EXPECT_FALSE(sdk.IsInterstitialReady());
    EXPECT_FALSE(sdk.IsRewardedVideoAvailable());
    tw.Frames(1);
    EXPECT_THAT(heard.lines, ElementsAre("bannerLoaded", "interstitialReady"));
    EXPECT_TRUE(sdk.IsInterstitialReady());
    // The test asked for no rewarded video: it loads by itself once the SDK is initialised.
    EXPECT_TRUE(sdk.IsRewardedVideoAvailable());
    sdk.ShowInterstitial();
    EXPECT_EQ(heard.lines.size(), 2u) << "never from inside a call";
    tw.Frames(1);
    EXPECT_EQ(heard.lines.back(), "interstitialOpened");
    EXPECT_FALSE(sdk.IsInterstitialReady()) << "an interstitial is shown once";
  }
}

TEST(LocalAdSdk, ARewardedVideoCountsDownInRealTimeThenPaysThenWaitsForItsClose) {
  TestWorld tw;
  LocalAdSdk& sdk = tw->Get<LocalAdSdk>();
  sdk.settings().loadSeconds = 0.5f;
  sdk.settings().videoSeconds = 1.0f;
  Heard heard(sdk);
  // The failure is queued like any other event and goes out with the first frame, so it heads the
  // list below.
  sdk.ShowRewardedVideo();  // before the start: nothing to show
  sdk.Initialise("k");
  // 30 frames are the half second of loading.
  tw.Frames(30);
  tw->time().SetTimeScale(0);  // the game stands still; the video does not
  sdk.ShowRewardedVideo();
  sdk.ShowRewardedVideo();  // the one video is taken
  // The video lasts 60 frames. The check at 59 comes just before its end and the one at 61 just
  // after, which leaves a frame of room for rounding.
  tw.Frames(59);
  EXPECT_FALSE(sdk.state().closeButton);
  tw.Frames(2);
  EXPECT_TRUE(sdk.state().closeButton);
  glm::vec2 close;
  ASSERT_TRUE(sdk.CloseButtonCenter(close));
  // Press and release go into separate frames, so that the state between them can be checked.
  Mouse(tw.world(), SDL_MOUSEBUTTONDOWN, close);
  tw.Frames(1);
  EXPECT_EQ(sdk.state().fullScreen, "rewardedVideo") << "a press alone does not close";
  Mouse(tw.world(), SDL_MOUSEBUTTONUP, close);
  tw.Frames(1);
  // The second show fails after the first has opened, and the reward comes when the video has run
  // out, before the close.
  EXPECT_THAT(heard.lines, ElementsAre("showFailed 3 no rewarded video is available", "rewardedVideoOpened",
                                       "showFailed 3 no rewarded video is available",
                                       "rewarded TestRewardedVideo Star 1", "rewardedVideoClosed"));
  EXPECT_FALSE(sdk.IsRewardedVideoAvailable());
  // The time scale is still 0, so loading runs in real time too. Half a second is 30 frames, with
  // one to spare.
  tw.Frames(31);
  EXPECT_TRUE(sdk.IsRewardedVideoAvailable()) << "the next one loads by itself";
}

// The button fills the whole canvas, so any touch the ad lets through shows up in clickCount.
TEST(LocalAdSdk, AFullScreenAdTakesEveryTouchAndLetsGoOfAPressUnderWay) {
  TestWorld tw;
  tw.Load(R"({"objects": [{"name": "Canvas", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}],
    "children": [{"name": "Whole", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
      "sizeDelta": [0, 0]}, "components": [{"type": "Image"}, {"type": "Button"}]}]}]})");
  Button* button = tw->Find("Canvas/Whole")->GetComponent<Button>();
  LocalAdSdk& sdk = tw->Get<LocalAdSdk>();
  // With both times at zero, an ad is ready with the next frame and may be closed as soon as it is
  // open.
  sdk.settings().loadSeconds = 0;
  sdk.settings().closeButtonSeconds = 0;
  sdk.Initialise("k");
  sdk.LoadInterstitial();
  tw.Frames(1);
  const glm::vec2 middle(640, 360);
  // A tap takes two frames, one for the press and one for the release.
  const auto tap = [&](glm::vec2 at) {
    for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
      Mouse(tw.world(), type, at);
      tw.Frames(1);
    }
  };
  // The button has already taken this press when the ad opens. It must forget it, or the release
  // would count as a click.
  Mouse(tw.world(), SDL_MOUSEBUTTONDOWN, middle);  // pressed before the ad opens...
  tw.Frames(1);
  sdk.ShowInterstitial();
  tw.Frames(1);
  Mouse(tw.world(), SDL_MOUSEBUTTONUP, middle);  // ...and released on the ad: no click
  tw.Frames(1);
  for (int i = 0; i < 3; ++i) tap(middle);
  EXPECT_EQ(button->clickCount, 0);
  EXPECT_EQ(sdk.state().fullScreen, "interstitial") << "only the close button closes";
  SDL_Event back{};
  back.type = SDL_KEYDOWN;
  back.key.keysym.sym = SDLK_AC_BACK;
  // The setting acts on the ad already open: raising it takes the close button away, and setting
  // it back to zero below brings it back.
  sdk.settings().closeButtonSeconds = 60;
  tw->Get<Input>().Inject(back);
  tw.Frames(1);
  EXPECT_EQ(sdk.state().fullScreen, "interstitial") << "no way out before the close button shows";
  sdk.settings().closeButtonSeconds = 0;
  glm::vec2 close;
  ASSERT_TRUE(sdk.CloseButtonCenter(close));
  tap(close);
  EXPECT_EQ(sdk.state().fullScreen, "none");
  tap(middle);
  EXPECT_EQ(button->clickCount, 1) << "the game has its touches back";

  // The back key closes a full-screen ad once it may be closed.
  sdk.LoadInterstitial();
  // closeButtonSeconds is still 0, so the back key works at once this time.
  tw.Frames(1);
  sdk.ShowInterstitial();
  tw.Frames(1);
  tw->Get<Input>().Inject(back);
  tw.Frames(1);
  EXPECT_EQ(sdk.state().fullScreen, "none");
}

TEST(LocalAdSdk, AShownBannerTakesTheTouchesThatLandOnIt) {
  TestWorld tw;
  tw.Load(R"({"objects": [{"name": "Canvas", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}],
    "children": [{"name": "Whole", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
      "sizeDelta": [0, 0]}, "components": [{"type": "Image"}, {"type": "Button"}]}]}]})");
  Button* button = tw->Find("Canvas/Whole")->GetComponent<Button>();
  LocalAdSdk& sdk = tw->Get<LocalAdSdk>();
  sdk.settings().loadSeconds = 0;
  sdk.Initialise("k");
  sdk.LoadBanner(AdBannerSize::Banner, AdBannerPosition::Top);  // 640 x 100 pixels, centred at the top
  tw.Frames(1);
  // Returns the clicks so far, not those of this press, so the expected numbers below run 0, 0, 1,
  // 2, 3.
  const auto press = [&](glm::vec2 down, glm::vec2 up) {
    Mouse(tw.world(), SDL_MOUSEBUTTONDOWN, down);
    tw.Frames(1);
    Mouse(tw.world(), SDL_MOUSEBUTTONUP, up);
    tw.Frames(1);
    return button->clickCount;
  };
  // The banner is 640 wide around x = 640 and so covers x from 320 to 960 and y from 0 to 100. The
  // point beside it lies at the same height but at x = 100.
  const glm::vec2 onBanner(640, 50), beside(100, 50), middle(640, 360);
  EXPECT_EQ(press(onBanner, onBanner), 0);
  EXPECT_EQ(press(onBanner, middle), 0) << "a press that began on the banner stays the banner's";
  EXPECT_EQ(press(beside, beside), 1);
  // The release over the banner still clicks because the button fills the canvas beneath it; where
  // the press began decides who gets the whole gesture.
  EXPECT_EQ(press(middle, onBanner), 2) << "a press that began on the game stays the game's";
  sdk.HideBanner();
  EXPECT_EQ(press(onBanner, onBanner), 3) << "a hidden banner takes nothing";
}

TEST(LocalAdSdk, TheRecordKeepsTheNewestLines) {
  TestWorld tw;
  LocalAdSdk& sdk = tw->Get<LocalAdSdk>();
  for (size_t i = 0; i < LocalAdSdk::kRecordLimit + 5; ++i) sdk.SetMetadata("n", std::to_string(i));
  ASSERT_EQ(sdk.record().size(), LocalAdSdk::kRecordLimit);
  EXPECT_EQ(sdk.record().front(), R"(SetMetadata "n" "5")");
  EXPECT_EQ(sdk.record().back(), "SetMetadata \"n\" \"" + std::to_string(LocalAdSdk::kRecordLimit + 4) + "\"");
}

}  // namespace
}  // namespace picturn::test
