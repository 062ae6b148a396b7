/*
 * Carries calls from scenes and scripts down to the AdSdk of this component's World, and the SDK's
 * events back up. Awake publishes the instance, OnEnable subscribes the handlers, and Start hands
 * over the privacy settings and then initialises. A request returns without its outcome, which
 * arrives later as an event: its handler logs it, stops or restarts game time, or runs a hook. The
 * requests and handlers reach the SDK through sdk() and hooks through RunHook.
 */
#include "game/ads/SAdsManager.h"

#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"

namespace picturn {

// A position given by a scene or a script: its member name, or its number.
template <>
struct ArgTraits<SAdsManager::AdPosition> {
  // Any, because a string and a number are both accepted; From does the checking itself.
  static constexpr ArgKind kind = ArgKind::Any;
  // On no match this returns false and leaves out untouched. Numbers are compared as floats with
  // the member values, so 1 gives Bottom while 0.5 or 2 is refused rather than rounded.
  static bool From(const Object&, const Value& v, SAdsManager::AdPosition& out) {
    for (const EnumMember& m : EnumInfo<SAdsManager::AdPosition>::Members()) {
      if ((v.is<std::string>() && v.get<std::string>() == m.name) || (v.isNumber() && v.asFloat() == float(m.value))) {
        out = static_cast<SAdsManager::AdPosition>(m.value);
        return true;
      }
    }
    return false;
  }
};

PICTURN_REGISTER(SAdsManager)

Ref<SAdsManager> SAdsManager::instance;

// LoadAndShowBannerInPosition takes an AdPosition, which is converted by the ArgTraits
// specialisation above; that has to stay declared ahead of its use here.
void SAdsManager::Describe(TypeBuilder<SAdsManager>& t) {
  t.Field("Consent", &SAdsManager::Consent)
      .Field("DoNotSell", &SAdsManager::DoNotSell)
      .Field("AppKey", &SAdsManager::AppKey)
      .Field("position", &SAdsManager::position)
      .Field("size", &SAdsManager::size)
      .Field("placementName", &SAdsManager::placementName)
      .Field("rewardName", &SAdsManager::rewardName)
      .Field("rewardAmount", &SAdsManager::rewardAmount)
      .Op("LoadBanner", &SAdsManager::LoadBanner)
      .Op("HideBanner", &SAdsManager::HideBanner)
      .Op("ShowBanner", &SAdsManager::ShowBanner)
      .Op("LoadAndShowBannerInPosition", &SAdsManager::LoadAndShowBannerInPosition)
      .Op("LoadInterstitial", &SAdsManager::LoadInterstitial)
      .Op("ShowInterstitial", &SAdsManager::ShowInterstitial)
      .Op("ShowRewardBasedVideo", &SAdsManager::ShowRewardBasedVideo);
}

namespace {

// Subscribes the handler and returns the call that undoes it, so OnDisable needs to know neither
// event types nor tokens. The closure holds the event by reference: the event must still exist
// when the closure runs.
template <class... A>
std::function<void()> Attach(AdEvent<A...>& event, typename AdEvent<A...>::Handler handler) {
  const uint64_t token = event.Subscribe(std::move(handler));
  return [&event, token] { event.Unsubscribe(token); };
}

const char* PositionName(SAdsManager::AdPosition p) {
  switch (p) {
    case SAdsManager::AdPosition::Top: return "Top";
    case SAdsManager::AdPosition::Bottom: return "Bottom";
  }
  return "Bottom";  // what an out-of-range value is treated as
}

// Anything but Top becomes Bottom, in step with the fallback of PositionName, so the log names the
// position really asked for.
AdBannerPosition SdkPosition(SAdsManager::AdPosition p) {
  return p == SAdsManager::AdPosition::Top ? AdBannerPosition::Top : AdBannerPosition::Bottom;
}

}  // namespace

// Looked up on first use and kept from then on, so the AdSdk must stay at the same address for as
// long as this component uses it.
AdSdk& SAdsManager::sdk() {
  if (!sdk_) sdk_ = &AdSdk::Of(world());
  return *sdk_;
}

AdBannerSize SAdsManager::SdkSize() const {
  return size == AdSize::BANNER ? AdBannerSize::Banner : AdBannerSize::LargeBanner;
}

bool SAdsManager::OnIos() { return world().application().Platform() == "iOS"; }

// An unset hook is skipped silently. The name serves the log alone. Exceptions end here, so
// whatever a handler does after this call still happens.
void SAdsManager::RunHook(const std::function<void()>& hook, const char* name) {
  if (!hook) return;
  // A failing caller's hook must not take the SDK's event delivery down with it.
  try {
    hook();
  } catch (const std::exception& e) {
    world().log().Errorf("SAdsManager on {}: the hook {} failed: {}", gameObject().Path(), name, e.what());
  } catch (...) {
    world().log().Errorf("SAdsManager on {}: the hook {} failed", gameObject().Path(), name);
  }
}

// ---- lifecycle

void SAdsManager::Awake() {
  instance = Ref<SAdsManager>(this);
  world().DontDestroyOnLoad(&gameObject());
  // The slot must not outlive the World it points into.
  world().OnTeardown([w = &world()] {
    // The slot may by now hold a service of another World, which must survive this teardown; hence
    // the comparison. The callback captures the World and not this component, which may be gone by
    // then.
    if (instance.world() == w) instance.reset();
  });
}

void SAdsManager::OnEnable() {
  // Subscribed on activation and let go on deactivation, so that a service
  // switched off and on again handles each event once, and a destroyed one is
  // never called.
  AdEvents& e = sdk().events;
  unsubscribe_.push_back(Attach(e.bannerLoaded, [this] { HandleBannerLoaded(); }));
  unsubscribe_.push_back(Attach(e.bannerLoadFailed, [this](const AdError& r) { HandleBannerFailedToLoad(r); }));
  unsubscribe_.push_back(Attach(e.interstitialReady, [this] { HandleInterstitialLoaded(); }));
  unsubscribe_.push_back(
      Attach(e.interstitialLoadFailed, [this](const AdError& r) { HandleInterstitialFailedToLoad(r); }));
  unsubscribe_.push_back(Attach(e.interstitialOpened, [this] { HandleInterstitialOpening(); }));
  unsubscribe_.push_back(Attach(e.interstitialClosed, [this] { HandleInterstitialClosed(); }));
  unsubscribe_.push_back(Attach(e.rewardedVideoOpened, [this] { HandleRewardBasedVideoStarted(); }));
  unsubscribe_.push_back(Attach(e.rewardedVideoClosed, [this] { HandleRewardBasedVideoClosed(); }));
  unsubscribe_.push_back(
      Attach(e.rewardedVideoRewarded, [this](const AdReward& r) { HandleRewardBasedVideoRewarded(r); }));
  // This event reports a failed showing, although the handler it goes to speaks of loading.
  unsubscribe_.push_back(
      Attach(e.rewardedVideoShowFailed, [this](const AdError& r) { HandleRewardBasedVideoFailedToLoad(r); }));
}

void SAdsManager::OnDisable() {
  for (const auto& undo : unsubscribe_) undo();
  // Without this, the next OnDisable would undo the old tokens a second time along with the new
  // ones.
  unsubscribe_.clear();
}

void SAdsManager::Start() {
  AdSdk& ads = sdk();
  // Consent and the flags below go in ahead of Initialise, so that the SDK has them when it starts
  // up. The fields are read just this once: changing Consent or DoNotSell afterwards does not
  // reach the SDK from here.
  ads.SetConsent(Consent);
  ads.SetMetadata("do_not_sell", DoNotSell ? "True" : "False");
  // A game for young children: always child-directed and age-restricted.
  ads.SetMetadata("AdMob_TFCD", "true");
  ads.SetMetadata("AdMob_TFUA", "true");
  ads.SetMetadata("AppLovin_AgeRestrictedUser", "true");
  ads.Initialise(AppKey);
  ads.ValidateIntegration();
  // Right after asking, not once the SDK says it is ready.
  RunHook(m_SdkInitialized, "m_SdkInitialized");
}

void SAdsManager::OnApplicationPause(bool paused) { sdk().ApplicationPaused(paused); }

// ---- banners

void SAdsManager::LoadBanner() {
  world().log().Debug("LOAD BANNER");
  sdk().LoadBanner(SdkSize(), SdkPosition(position));
}

void SAdsManager::HideBanner() {
  world().log().Debug("BANNER HIDE");
  sdk().HideBanner();
}

void SAdsManager::ShowBanner() {
  world().log().Debug("BANNER SHOW");
  sdk().DisplayBanner();
}

// The argument holds for this one banner and the position field is left alone: with the field at
// Top, a call with Bottom loads at the bottom, and a later LoadBanner asks for the top again.
void SAdsManager::LoadAndShowBannerInPosition(AdPosition thisPosition) {
  world().log().Debug(std::string("LOAD AND SHOW BANNER IN POSITION ") + PositionName(thisPosition));
  const AdBannerSize bannerSize = SdkSize();
  // The old banner goes first, so the new one replaces it instead of being requested beside it.
  sdk().DestroyBanner();
  sdk().LoadBanner(bannerSize, SdkPosition(thisPosition));
}

// ---- interstitials

void SAdsManager::LoadInterstitial() { sdk().LoadInterstitial(); }

bool SAdsManager::IsInterstitialLoad() { return sdk().IsInterstitialReady(); }

// When no ad is ready this returns without running a hook, so a caller that waits for
// m_InterstitialClose should ask IsInterstitialLoad first.
void SAdsManager::ShowInterstitial() {
  if (!sdk().IsInterstitialReady()) return;
  world().log().Debug("ShowInterstitial");
  sdk().ShowInterstitial();
}

// ---- rewarded videos

bool SAdsManager::IsVideoRewardLoaded() { return sdk().IsRewardedVideoAvailable(); }

// As with interstitials, nothing is shown and no hook runs when no video is available;
// IsVideoRewardLoaded tells beforehand.
void SAdsManager::ShowRewardBasedVideo() {
  if (sdk().IsRewardedVideoAvailable()) sdk().ShowRewardedVideo();
}

// ---- SDK events

void SAdsManager::HandleBannerLoaded() { RunHook(m_BannerReady, "m_BannerReady"); }

// Failures reach the log but no hook, here and in the other two failure handlers.
void SAdsManager::HandleBannerFailedToLoad(const AdError& error) {
  world().log().Error("BANNER FAILED " + error.description);
}

void SAdsManager::HandleInterstitialLoaded() { RunHook(m_InterstitialLoaded, "m_InterstitialLoaded"); }

void SAdsManager::HandleInterstitialFailedToLoad(const AdError& error) {
  world().log().Error("INTERSTITIAL FAILED " + error.description);
}

// On iOS the game stands still under a full-screen ad.
void SAdsManager::HandleInterstitialOpening() {
  if (OnIos()) world().time().SetTimeScale(0);
}

void SAdsManager::HandleInterstitialClosed() {
  // Time runs again before the hook does, so on iOS the hook starts with a time scale of 1.
  if (OnIos()) world().time().SetTimeScale(1);
  RunHook(m_InterstitialClose, "m_InterstitialClose");
}

void SAdsManager::HandleRewardBasedVideoStarted() {
  if (OnIos()) world().time().SetTimeScale(0);
}

void SAdsManager::HandleRewardBasedVideoClosed() {
  if (OnIos()) world().time().SetTimeScale(1);
  world().log().Debug("VIDEO CLOSED");
  RunHook(m_VideoRewardClose, "m_VideoRewardClose");
}

void SAdsManager::HandleRewardBasedVideoRewarded(const AdReward& placement) {
  world().log().Debug("VIDEO REWARDED");
  // The hook takes no arguments and reads the reward from these fields, so they must be filled
  // before it runs. The next reward overwrites them.
  placementName = placement.placementName;
  rewardName = placement.rewardName;
  rewardAmount = placement.amount;
  RunHook(m_VideoRewardOK, "m_VideoRewardOK");
}

void SAdsManager::HandleRewardBasedVideoFailedToLoad(const AdError& error) {
  world().log().Error("VIDEOREWARD ERROR " + error.description);
}

}  // namespace picturn
