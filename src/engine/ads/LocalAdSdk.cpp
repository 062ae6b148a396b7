/*
 * Plays the part of an ad network with a few small state machines on the World's unscaled clock. A
 * call records itself, changes state and at most sets a due time. Advance later compares the due
 * times with the clock, settles the loads, pays the video's reward and then delivers the waiting
 * events. Outcomes reach the game through that queue, so no handler runs inside the call that
 * caused it. LocalAdScreen reads the resulting state and ends a full-screen ad through Close.
 */
#include "engine/ads/LocalAdSdk.h"

#include <algorithm>
#include <exception>

#include <nlohmann/json.hpp>

namespace picturn {

namespace {

// Written as a JSON string, so a quote or line break in the text is escaped and the entry stays on
// one line. Invalid UTF-8 is replaced, where the default handling would throw.
std::string Quoted(const std::string& text) {
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

const char* Word(bool b) { return b ? "true" : "false"; }
const char* SizeName(AdBannerSize s) { return s == AdBannerSize::LargeBanner ? "LargeBanner" : "Banner"; }
const char* PositionName(AdBannerPosition p) { return p == AdBannerPosition::Bottom ? "Bottom" : "Top"; }

}  // namespace

// No store SDK is linked into this game: every World's agent is the local one.
AdSdk& AdSdk::Of(World& world) { return world.Get<LocalAdSdk>(); }
AdSdk* AdSdk::Find(World& world) { return world.FindService<LocalAdSdk>(); }

double LocalAdSdk::Now() const { return world_.time().unscaledTime(); }

// At the limit the first line goes and the others move down one index, so a line's position in the
// record is not a lasting number.
void LocalAdSdk::Record(std::string line) {
  if (record_.size() >= kRecordLimit) record_.erase(record_.begin());
  record_.push_back(std::move(line));
}

// An event runs after the posting call has returned, so it must hold copies of its data and no
// references to locals.
void LocalAdSdk::Post(std::function<void()> event) { pending_.push_back(std::move(event)); }

// When the SDK has not started, this queues the failure and the caller returns with nothing
// loading. The event is captured by reference, so it has to be a member of events, which lives as
// long as the queue; the error is copied.
bool LocalAdSdk::CanLoad(AdEvent<const AdError&>& failed) {
  if (initialised_) return true;
  AdError error{startError_.empty() ? "the SDK is not initialised" : startError_, kNotInitialised};
  Post([&failed, error] { failed.Raise(error); });
  return false;
}

// ---- start-up

void LocalAdSdk::SetConsent(bool consent) {
  Record(std::string("SetConsent ") + Word(consent));
  consent_ = consent;
}

void LocalAdSdk::SetMetadata(const std::string& key, const std::string& value) {
  Record("SetMetadata " + Quoted(key) + " " + Quoted(value));
  metadata_[key] = value;
}

void LocalAdSdk::Initialise(const std::string& appKey) {
  Record("Initialise " + Quoted(appKey));
  if (appKey.empty()) {
    // As a store SDK does: without a key nothing starts, and every load says why.
    if (!initialised_) startError_ = "the SDK did not start: the application key is empty";
    return;
  }
  // A repeated start is recorded but does not restart the video's load. An empty key after a good
  // start changes nothing either.
  if (initialised_) return;
  initialised_ = true;
  startError_.clear();
  video_ = LoadState::Loading;
  // Started at 10 s with a load time of 1, the video becomes ready in the first Advance at or
  // after 11 s.
  videoDue_ = Now() + settings_.loadSeconds;
}

void LocalAdSdk::ValidateIntegration() { Record("ValidateIntegration"); }

void LocalAdSdk::ApplicationPaused(bool paused) { Record(std::string("ApplicationPaused ") + Word(paused)); }

// ---- banners

void LocalAdSdk::LoadBanner(AdBannerSize size, AdBannerPosition position) {
  Record(std::string("LoadBanner ") + SizeName(size) + " " + PositionName(position));
  // A new banner takes the place of the old one.
  banner_ = BannerState::None;
  if (!CanLoad(events.bannerLoadFailed)) return;
  banner_ = BannerState::Loading;
  bannerSize_ = size;
  bannerPosition_ = position;
  // A hide that came before this load does not carry over to the new banner; one that comes during
  // the load does.
  bannerVisible_ = true;
  bannerDue_ = Now() + settings_.loadSeconds;
}

void LocalAdSdk::DestroyBanner() {
  Record("DestroyBanner");
  banner_ = BannerState::None;  // a load under way is dropped without an event
}

void LocalAdSdk::DisplayBanner() {
  Record("DisplayBanner");
  bannerVisible_ = true;
}

// Hiding does not stop a load: the banner finishes loading unseen and bannerLoaded still goes out.
void LocalAdSdk::HideBanner() {
  Record("HideBanner");
  bannerVisible_ = false;
}

// ---- interstitials

void LocalAdSdk::LoadInterstitial() {
  Record("LoadInterstitial");
  // No event answers this call: a load under way will report by itself, and a ready ad has already
  // done so.
  if (interstitial_ != LoadState::None) return;  // one is loading or ready already
  if (!CanLoad(events.interstitialLoadFailed)) return;
  interstitial_ = LoadState::Loading;
  interstitialDue_ = Now() + settings_.loadSeconds;
}

bool LocalAdSdk::IsInterstitialReady() {
  const bool ready = interstitial_ == LoadState::Ready;
  Record(std::string("IsInterstitialReady ") + Word(ready));
  return ready;
}

void LocalAdSdk::ShowInterstitial() {
  Record("ShowInterstitial");
  // A refused show raises no event, unlike a rewarded video's. An ad refused because another is
  // showing stays ready.
  if (interstitial_ != LoadState::Ready || fullScreen_ != FullScreen::None) return;
  interstitial_ = LoadState::None;  // shown once; the next one is loaded again
  fullScreen_ = FullScreen::Interstitial;
  shownAt_ = Now();
  Post([this] { events.interstitialOpened.Raise(); });
}

// ---- rewarded videos

bool LocalAdSdk::IsRewardedVideoAvailable() {
  const bool available = video_ == LoadState::Ready;
  Record(std::string("IsRewardedVideoAvailable ") + Word(available));
  return available;
}

void LocalAdSdk::ShowRewardedVideo() {
  Record("ShowRewardedVideo");
  AdError error;
  // The first reason that applies wins. Code 0 means no failure, so each error code used here must
  // differ from 0.
  if (video_ != LoadState::Ready) error = {"no rewarded video is available", kNothingToShow};
  else if (fullScreen_ != FullScreen::None) error = {"another ad is showing", kNothingToShow};
  else if (!settings_.rewardedVideoError.empty()) error = {settings_.rewardedVideoError, kConfiguredFailure};
  // A failed show leaves a ready video ready, so it can be tried again without another load.
  if (error.code != 0) {
    Post([this, error] { events.rewardedVideoShowFailed.Raise(error); });
    return;
  }
  video_ = LoadState::None;
  fullScreen_ = FullScreen::RewardedVideo;
  shownAt_ = Now();
  // The flag outlives the previous video, so without this reset the new one would offer its close
  // button at once and never pay.
  rewarded_ = false;
  Post([this] { events.rewardedVideoOpened.Raise(); });
}

// Does not check that the button is offered; the callers on the screen do that. The ad is gone at
// once, the closed event follows with the next Advance, and with no ad showing nothing happens.
void LocalAdSdk::Close() {
  if (fullScreen_ == FullScreen::Interstitial) {
    fullScreen_ = FullScreen::None;
    Post([this] { events.interstitialClosed.Raise(); });
  } else if (fullScreen_ == FullScreen::RewardedVideo) {
    fullScreen_ = FullScreen::None;
    video_ = LoadState::Loading;  // the next video loads by itself
    videoDue_ = Now() + settings_.loadSeconds;
    Post([this] { events.rewardedVideoClosed.Raise(); });
  }
}

// ---- the frame step

void LocalAdSdk::Advance() {
  // The margin absorbs rounding: a due time of 0.1 + 0.2 lies a hair above 0.3 and would otherwise
  // miss a clock reading exactly 0.3.
  const double now = Now() + 1e-9;
  if (banner_ == BannerState::Loading && now >= bannerDue_) {
    // The error is read when the load comes due, not when it was asked for, so one set or cleared
    // during the load still counts.
    if (settings_.bannerError.empty()) {
      banner_ = BannerState::Shown;
      Post([this] { events.bannerLoaded.Raise(); });
    } else {
      banner_ = BannerState::None;
      Post([this, e = AdError{settings_.bannerError, kConfiguredFailure}] { events.bannerLoadFailed.Raise(e); });
    }
  }
  if (interstitial_ == LoadState::Loading && now >= interstitialDue_) {
    if (settings_.interstitialError.empty()) {
      interstitial_ = LoadState::Ready;
      Post([this] { events.interstitialReady.Raise(); });
    } else {
      interstitial_ = LoadState::None;
      Post([this, e = AdError{settings_.interstitialError, kConfiguredFailure}] {
        events.interstitialLoadFailed.Raise(e);
      });
    }
  }
  // No event tells of this; the game has to ask IsRewardedVideoAvailable.
  if (video_ == LoadState::Loading && now >= videoDue_) video_ = LoadState::Ready;
  // The flag makes the reward go out once and not on each later frame. With a length of 0, opened
  // and rewarded go out in the same Advance, in that order.
  if (fullScreen_ == FullScreen::RewardedVideo && !rewarded_ && now >= shownAt_ + settings_.videoSeconds) {
    rewarded_ = true;
    Post([this, r = AdReward{settings_.placementName, settings_.rewardName, settings_.rewardAmount}] {
      events.rewardedVideoRewarded.Raise(r);
    });
  }

  // Events posted by the handlers themselves go out with the next frame.
  std::vector<std::function<void()>> due;
  // Handlers may call the SDK and so add to pending_, which must not grow while it is being
  // walked.
  due.swap(pending_);
  for (const auto& event : due) {
    // An exception skips the remaining subscribers of that one event; the events after it still go
    // out.
    try {
      event();
    } catch (const std::exception& e) {
      world_.log().Errorf("ad SDK: an event handler failed: {}", e.what());
    } catch (...) {
      world_.log().Error("ad SDK: an event handler failed");
    }
  }
}

// ---- what the screen shows

bool LocalAdSdk::CloseButtonOffered() const {
  // The interstitial's button depends on the clock alone. The video's waits until Advance has
  // paid, so the reward is queued ahead of the closed event.
  if (fullScreen_ == FullScreen::Interstitial) return Now() - shownAt_ + 1e-9 >= settings_.closeButtonSeconds;
  return fullScreen_ == FullScreen::RewardedVideo && rewarded_;
}

LocalAdSdkState LocalAdSdk::state() const {
  LocalAdSdkState s;
  s.initialised = initialised_;
  // Size and position keep their last values after a banner is gone, so they are reported only
  // while there is one.
  if (banner_ != BannerState::None) {
    s.banner = banner_ == BannerState::Loading ? "loading" : bannerVisible_ ? "shown" : "hidden";
    s.bannerSize = SizeName(bannerSize_);
    s.bannerPosition = PositionName(bannerPosition_);
  }
  s.interstitialReady = interstitial_ == LoadState::Ready;
  s.rewardedVideoAvailable = video_ == LoadState::Ready;
  s.closeButton = CloseButtonOffered();
  if (fullScreen_ == FullScreen::Interstitial) {
    s.fullScreen = "interstitial";
  } else if (fullScreen_ == FullScreen::RewardedVideo) {
    s.fullScreen = "rewardedVideo";
    const double shownFor = Now() - shownAt_ + 1e-9;
    // A 5 second video shown for 1.5 seconds has 3.5 left. The floor of 0 covers the time between
    // the end and the Advance that pays.
    s.secondsLeft = rewarded_ ? 0.0f : float(std::max(0.0, settings_.videoSeconds - shownFor));
  }
  return s;
}

}  // namespace picturn
