#pragma once
// The ad service: starts the ad SDK with the privacy settings of a
// children's game (consent from the scene, child-directed and age-restricted
// flags always on), listens to the SDK's events, and offers banner,
// interstitial and rewarded-video operations to the scenes, with hooks
// through which a caller learns that an ad is ready, has closed or has paid
// its reward. The game itself places no ad in a child's path.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/ads/AdSdk.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Enum.h"

namespace picturn {

class SAdsManager : public Component {
  PICTURN_TYPE(SAdsManager, Component)

 public:
  enum class AdPosition { Top = 0, Bottom = 1 };
  enum class AdSize { BANNER = 0, LARGER = 1 };

  // The live service: every new one takes the slot; empty once it is destroyed.
  static Ref<SAdsManager> instance;

  // Hooks: run, when set, as their event comes.
  std::function<void()> m_VideoRewardOK;
  std::function<void()> m_VideoRewardClose;
  std::function<void()> m_BannerReady;
  std::function<void()> m_InterstitialClose;
  std::function<void()> m_SdkInitialized;
  std::function<void()> m_InterstitialLoaded;

  bool Consent = false;
  bool DoNotSell = true;
  std::string AppKey;
  AdPosition position = AdPosition::Top;
  AdSize size = AdSize::BANNER;

  // The last reward.
  std::string placementName;
  std::string rewardName;
  int32_t rewardAmount = 0;

  void LoadBanner();
  void HideBanner();
  void ShowBanner();
  void LoadAndShowBannerInPosition(AdPosition thisPosition);
  void LoadInterstitial();
  bool IsInterstitialLoad();
  void ShowInterstitial();
  bool IsVideoRewardLoaded();
  void ShowRewardBasedVideo();

  void HandleBannerLoaded();
  void HandleBannerFailedToLoad(const AdError& error);
  void HandleInterstitialLoaded();
  void HandleInterstitialFailedToLoad(const AdError& error);
  void HandleInterstitialOpening();
  void HandleInterstitialClosed();
  void HandleRewardBasedVideoStarted();
  void HandleRewardBasedVideoClosed();
  void HandleRewardBasedVideoRewarded(const AdReward& placement);
  void HandleRewardBasedVideoFailedToLoad(const AdError& error);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnApplicationPause(bool paused) override;

 private:
  AdSdk& sdk();
  AdBannerSize SdkSize() const;
  void RunHook(const std::function<void()>& hook, const char* name);
  bool OnIos();

  AdSdk* sdk_ = nullptr;
  std::vector<std::function<void()>> unsubscribe_;
};

}  // namespace picturn

PICTURN_ENUM(picturn::SAdsManager::AdPosition, {"Top", 0}, {"Bottom", 1})
PICTURN_ENUM(picturn::SAdsManager::AdSize, {"BANNER", 0}, {"LARGER", 1})
