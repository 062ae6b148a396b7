#pragma once
// The ad SDK of builds without a store SDK, and of every test: it behaves as
// a mediation SDK does, so the ad service runs for real, but its ads are
// plainly marked test ads drawn by the game itself, and it opens no network
// connection of any kind.
//
// - Every call is written to a record, in order.
// - A banner or an interstitial is ready `loadSeconds` after its load, or
//   fails with the description set for it. Rewarded videos load by
//   themselves, `loadSeconds` after the start and after each one closes; a
//   description set for them makes each show fail.
// - An interstitial offers its close button after `closeButtonSeconds`; a
//   rewarded video counts down `videoSeconds`, pays its reward, then offers
//   its close button. Its screen (LocalAdScreen) draws the ads and takes
//   their touches: a full-screen ad closes only through its close button or
//   the back key once that button is offered.
// - Events are delivered by Advance, which the frame loop calls once a frame.
// Times are real (unscaled) seconds: ads run on while the game's time stands still.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ads/AdSdk.h"
#include "engine/ads/LocalAdScreen.h"
#include "engine/core/World.h"

namespace picturn {

struct RenderContext;
template <class R>
class RecordBuilder;

struct LocalAdSdkSettings {
  float loadSeconds = 1.0f;
  float closeButtonSeconds = 3.0f;
  float videoSeconds = 5.0f;
  // Not empty: loads of that kind fail with this description (rewarded videos: each show).
  std::string bannerError;
  std::string interstitialError;
  std::string rewardedVideoError;
  std::string placementName = "TestRewardedVideo";
  std::string rewardName = "Star";
  int32_t rewardAmount = 1;

  static void DescribeRecord(RecordBuilder<LocalAdSdkSettings>& r);
};

// What the stand-in shows, for dumps and the test bench.
struct LocalAdSdkState {
  bool initialised = false;
  std::string banner = "none";  // none, loading, shown, hidden
  std::string bannerSize;       // Banner or LargeBanner while there is one
  std::string bannerPosition;   // Top or Bottom
  bool interstitialReady = false;
  bool rewardedVideoAvailable = false;
  std::string fullScreen = "none";  // none, interstitial, rewardedVideo
  bool closeButton = false;
  float secondsLeft = 0;  // of the rewarded video's countdown

  static void DescribeRecord(RecordBuilder<LocalAdSdkState>& r);
};

class LocalAdSdk final : public AdSdk, public WorldService {
 public:
  // Error codes of the failures the stand-in reports.
  static constexpr int32_t kConfiguredFailure = 1;
  static constexpr int32_t kNotInitialised = 2;
  static constexpr int32_t kNothingToShow = 3;
  static constexpr size_t kRecordLimit = 1000;  // the oldest lines go first

  explicit LocalAdSdk(World& world) : world_(world) {}

  void SetConsent(bool consent) override;
  void SetMetadata(const std::string& key, const std::string& value) override;
  void Initialise(const std::string& appKey) override;
  void ValidateIntegration() override;
  void ApplicationPaused(bool paused) override;
  void LoadBanner(AdBannerSize size, AdBannerPosition position) override;
  void DestroyBanner() override;
  void DisplayBanner() override;
  void HideBanner() override;
  void LoadInterstitial() override;
  bool IsInterstitialReady() override;
  void ShowInterstitial() override;
  bool IsRewardedVideoAvailable() override;
  void ShowRewardedVideo() override;

  // What has come due happens, and the events go out.
  void Advance() override;
  void Draw(RenderContext& context) override { screen_.Draw(context); }

  LocalAdSdkSettings& settings() { return settings_; }
  const LocalAdSdkSettings& settings() const { return settings_; }
  const std::vector<std::string>& record() const { return record_; }
  void ClearRecord() { record_.clear(); }
  LocalAdSdkState state() const;

  // Where the close button of the full-screen ad is, in screen pixels; false
  // while none is offered.
  bool CloseButtonCenter(glm::vec2& out) const { return screen_.CloseButtonCenter(out); }

  // What its screen shows: the banner, loaded and not hidden, with its size
  // and position; the full-screen ad and since when (unscaled seconds) it
  // shows; whether the rewarded video has paid; whether the close button is
  // offered.
  enum class FullScreen { None, Interstitial, RewardedVideo };
  bool bannerShown() const { return banner_ == BannerState::Shown && bannerVisible_; }
  AdBannerSize bannerSize() const { return bannerSize_; }
  AdBannerPosition bannerPosition() const { return bannerPosition_; }
  FullScreen fullScreen() const { return fullScreen_; }
  double fullScreenShownAt() const { return shownAt_; }
  bool rewardPaid() const { return rewarded_; }
  bool CloseButtonOffered() const;
  // Closes the full-screen ad: where its close button and the back key end.
  void Close();

 private:
  enum class BannerState { None, Loading, Shown };
  enum class LoadState { None, Loading, Ready };

  void Record(std::string line);
  void Post(std::function<void()> event);
  double Now() const;
  bool CanLoad(AdEvent<const AdError&>& failed);

  World& world_;
  LocalAdSdkSettings settings_;
  std::vector<std::string> record_;
  std::vector<std::function<void()>> pending_;
  std::map<std::string, std::string> metadata_;
  bool consent_ = false;
  bool initialised_ = false;
  std::string startError_;  // why loads fail, when the SDK did not start

  BannerState banner_ = BannerState::None;
  AdBannerSize bannerSize_ = AdBannerSize::Banner;
  AdBannerPosition bannerPosition_ = AdBannerPosition::Top;
  bool bannerVisible_ = true;
  double bannerDue_ = 0;

  LoadState interstitial_ = LoadState::None;
  double interstitialDue_ = 0;
  LoadState video_ = LoadState::None;
  double videoDue_ = 0;

  FullScreen fullScreen_ = FullScreen::None;
  double shownAt_ = 0;
  bool rewarded_ = false;

  LocalAdScreen screen_{world_, *this};  // last: it reads all the above
};

}  // namespace picturn
