#pragma once
// The ad-mediation SDK as the game sees it: one agent per World with the
// calls the ad service makes, the events it listens to, and the frame loop's
// two steps for it. Events always come on the main thread, from the frame
// loop, never from inside a call.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace picturn {

class World;
struct RenderContext;

// What the SDK hands over when a load or a show fails.
struct AdError {
  std::string description;
  int32_t code = 0;
};

// What a rewarded video paid.
struct AdReward {
  std::string placementName;
  std::string rewardName;
  int32_t amount = 0;
};

enum class AdBannerSize { Banner, LargeBanner };  // 320 x 50 and 320 x 90 device units
enum class AdBannerPosition { Top, Bottom };

// The subscribers of one SDK event, called in the order they subscribed.
template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(Args...)>;

  // A token for Unsubscribe.
  uint64_t Subscribe(Handler handler) {
    handlers_.emplace_back(++lastToken_, std::move(handler));
    return lastToken_;
  }
  void Unsubscribe(uint64_t token) {
    std::erase_if(handlers_, [token](const auto& h) { return h.first == token; });
  }
  // A handler may subscribe or unsubscribe while this runs; the change counts from the next event.
  void Raise(Args... args) const {
    const auto handlers = handlers_;
    for (const auto& h : handlers) h.second(args...);
  }
  size_t size() const { return handlers_.size(); }

 private:
  std::vector<std::pair<uint64_t, Handler>> handlers_;
  uint64_t lastToken_ = 0;
};

struct AdEvents {
  AdEvent<> bannerLoaded;
  AdEvent<const AdError&> bannerLoadFailed;
  AdEvent<> interstitialReady;
  AdEvent<const AdError&> interstitialLoadFailed;
  AdEvent<> interstitialOpened;
  AdEvent<> interstitialClosed;
  AdEvent<> rewardedVideoOpened;
  AdEvent<> rewardedVideoClosed;
  AdEvent<const AdReward&> rewardedVideoRewarded;
  AdEvent<const AdError&> rewardedVideoShowFailed;
};

class AdSdk {
 public:
  virtual ~AdSdk() = default;

  // The World's agent. Builds without a store SDK get the local one, which
  // draws marked test ads and never reaches a network.
  static AdSdk& Of(World& world);
  // The World's agent once the game has asked for it, else null: a World
  // that shows no ads has none, and the frame loop then skips its steps.
  static AdSdk* Find(World& world);

  // The frame loop's step for the SDK, on the main thread after the delayed
  // calls: what has come due happens, and the events waiting go out.
  virtual void Advance() = 0;
  // Draws the banner and any full-screen ad over the whole finished frame,
  // outside the scene; an SDK whose ads are drawn by the platform draws
  // nothing here.
  virtual void Draw(RenderContext& context) = 0;

  virtual void SetConsent(bool consent) = 0;
  virtual void SetMetadata(const std::string& key, const std::string& value) = 0;
  virtual void Initialise(const std::string& appKey) = 0;
  virtual void ValidateIntegration() = 0;
  virtual void ApplicationPaused(bool paused) = 0;

  // A banner is shown as soon as it has loaded.
  virtual void LoadBanner(AdBannerSize size, AdBannerPosition position) = 0;
  virtual void DestroyBanner() = 0;
  virtual void DisplayBanner() = 0;
  virtual void HideBanner() = 0;

  virtual void LoadInterstitial() = 0;
  virtual bool IsInterstitialReady() = 0;
  virtual void ShowInterstitial() = 0;

  // Rewarded videos load by themselves once the SDK has started.
  virtual bool IsRewardedVideoAvailable() = 0;
  virtual void ShowRewardedVideo() = 0;

  AdEvents events;
};

}  // namespace picturn
