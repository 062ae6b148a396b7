/*
 * Makes the local ad SDK's settings, state and record available by name and shows them as text.
 * Nothing of the SDK is kept here: each property and operation goes through sdk() to the World's
 * agent, so a change counts from the SDK's next look at its settings. Update builds a status text
 * from the state, the errors set and the end of the record, and remembers the last text to leave
 * an unchanged label alone.
 */
#include "engine/ads/LocalAdSdkControl.h"

#include <algorithm>

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"

namespace picturn {

PICTURN_REGISTER(LocalAdSdkControl)

void LocalAdSdkSettings::DescribeRecord(RecordBuilder<LocalAdSdkSettings>& r) {
  // A setting is reachable by name only once it is listed here, so a new member needs its own
  // line.
  r.Field("loadSeconds", &LocalAdSdkSettings::loadSeconds)
      .Field("closeButtonSeconds", &LocalAdSdkSettings::closeButtonSeconds)
      .Field("videoSeconds", &LocalAdSdkSettings::videoSeconds)
      .Field("bannerError", &LocalAdSdkSettings::bannerError)
      .Field("interstitialError", &LocalAdSdkSettings::interstitialError)
      .Field("rewardedVideoError", &LocalAdSdkSettings::rewardedVideoError)
      .Field("placementName", &LocalAdSdkSettings::placementName)
      .Field("rewardName", &LocalAdSdkSettings::rewardName)
      .Field("rewardAmount", &LocalAdSdkSettings::rewardAmount);
}

void LocalAdSdkState::DescribeRecord(RecordBuilder<LocalAdSdkState>& r) {
  r.Field("initialised", &LocalAdSdkState::initialised)
      .Field("banner", &LocalAdSdkState::banner)
      .Field("bannerSize", &LocalAdSdkState::bannerSize)
      .Field("bannerPosition", &LocalAdSdkState::bannerPosition)
      .Field("interstitialReady", &LocalAdSdkState::interstitialReady)
      .Field("rewardedVideoAvailable", &LocalAdSdkState::rewardedVideoAvailable)
      .Field("fullScreen", &LocalAdSdkState::fullScreen)
      .Field("closeButton", &LocalAdSdkState::closeButton)
      .Field("secondsLeft", &LocalAdSdkState::secondsLeft);
}

void LocalAdSdkControl::Describe(TypeBuilder<LocalAdSdkControl>& t) {
  // Writes to settings pass through SetSettings and its limits on the times; the error operations
  // change a single description and leave the rest alone.
  t.Property("settings", &LocalAdSdkControl::settings, &LocalAdSdkControl::SetSettings)
      .Field("recordText", &LocalAdSdkControl::recordText)
      .Field("recordLines", &LocalAdSdkControl::recordLines)
      .Property("record", &LocalAdSdkControl::record, &LocalAdSdkControl::SetRecordIgnored)
      .Property("state", &LocalAdSdkControl::state, &LocalAdSdkControl::SetStateIgnored)
      .Op("SetBannerError", &LocalAdSdkControl::SetBannerError)
      .Op("SetInterstitialError", &LocalAdSdkControl::SetInterstitialError)
      .Op("SetRewardedVideoError", &LocalAdSdkControl::SetRewardedVideoError)
      .Op("ClearErrors", &LocalAdSdkControl::ClearErrors)
      .Op("ClearRecord", &LocalAdSdkControl::ClearRecord);
}

// Get makes the agent if the World has none yet, after which AdSdk::Find returns it and the frame
// loop runs its steps.
LocalAdSdk& LocalAdSdkControl::sdk() const { return world().Get<LocalAdSdk>(); }

LocalAdSdkSettings LocalAdSdkControl::settings() const { return sdk().settings(); }

// Replaces all settings at once, the error descriptions included. A load under way keeps the due
// time it was given, while the close button's wait and the video's length are read live and change
// even for an ad already showing.
void LocalAdSdkControl::SetSettings(const LocalAdSdkSettings& value) {
  LocalAdSdkSettings v = value;
  // Negative times would make ads ready before they were asked for.
  v.loadSeconds = std::max(0.0f, v.loadSeconds);
  // A wait of -2 becomes 0, which offers the button as soon as the ad shows.
  v.closeButtonSeconds = std::max(0.0f, v.closeButtonSeconds);
  v.videoSeconds = std::max(0.0f, v.videoSeconds);
  sdk().settings() = v;
}

std::vector<std::string> LocalAdSdkControl::record() const { return sdk().record(); }
LocalAdSdkState LocalAdSdkControl::state() const { return sdk().state(); }

// Also fails a banner whose load is already under way, since the description is read when the load
// comes due. An empty one lets loads succeed again.
void LocalAdSdkControl::SetBannerError(const std::string& description) { sdk().settings().bannerError = description; }
void LocalAdSdkControl::SetInterstitialError(const std::string& description) {
  sdk().settings().interstitialError = description;
}
// Loading is not affected: the video still becomes ready, and each show then fails.
void LocalAdSdkControl::SetRewardedVideoError(const std::string& description) {
  sdk().settings().rewardedVideoError = description;
}
// Only the descriptions go; times and reward stay as set.
void LocalAdSdkControl::ClearErrors() {
  LocalAdSdkSettings& s = sdk().settings();
  s.bannerError.clear();
  s.interstitialError.clear();
  s.rewardedVideoError.clear();
}
void LocalAdSdkControl::ClearRecord() { sdk().ClearRecord(); }

void LocalAdSdkControl::Update() {
  Text* label = recordText.get();
  // Without a label nothing is looked up, so this step alone does not bring an agent into being.
  if (!label) return;
  const LocalAdSdkState s = state();
  const LocalAdSdkSettings& set = sdk().settings();
  std::string text = "banner: " + s.banner;
  if (s.banner != "none") text += " (" + s.bannerSize + ", " + s.bannerPosition + ")";
  text += "   interstitial ready: " + std::string(s.interstitialReady ? "yes" : "no");
  text += "   rewarded video: " + std::string(s.rewardedVideoAvailable ? "yes" : "no") + "\n";
  // Names the kinds that are set to fail, whether or not one has failed yet.
  if (!set.bannerError.empty() || !set.interstitialError.empty() || !set.rewardedVideoError.empty())
    text += "failing: " + std::string(set.bannerError.empty() ? "" : "banner ") +
            (set.interstitialError.empty() ? "" : "interstitial ") +
            (set.rewardedVideoError.empty() ? "" : "rewarded video") + "\n";
  const std::vector<std::string>& lines = sdk().record();
  // A negative count is taken as 0; cast directly it would become a huge number and show the whole
  // record.
  const size_t shown = size_t(std::max(0, recordLines));
  // With 30 lines and 10 wanted, from is 20 and the lines are numbered 21 to 30. The test comes
  // first because the unsigned subtraction would wrap when there are fewer lines than wanted.
  const size_t from = lines.size() > shown ? lines.size() - shown : 0;
  for (size_t i = from; i < lines.size(); ++i) text += std::to_string(i + 1) + "  " + lines[i] + "\n";
  if (text != shown_) {
    shown_ = text;
    label->SetText(text);
  }
}

}  // namespace picturn
