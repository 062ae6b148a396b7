#pragma once
// The local ad SDK in a scene: its settings (load time, failures, the
// reward), its record of calls and its state as reflected fields, so that a
// scene, a script's `set` and `call`, and `dump` reach them; and, when a text
// label is given, the record shown on screen for whoever works on the ad
// service.
#include <string>
#include <vector>

#include "engine/ads/LocalAdSdk.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace picturn {

class LocalAdSdkControl : public Component {
  PICTURN_TYPE(LocalAdSdkControl, Component)

 public:
  Ref<Text> recordText;  // shows the state and the newest lines of the record
  int32_t recordLines = 16;

  LocalAdSdkSettings settings() const;
  void SetSettings(const LocalAdSdkSettings& value);
  // Read only: the SDK's own.
  std::vector<std::string> record() const;
  LocalAdSdkState state() const;

  // A description makes the loads of that kind fail with it; empty lets them succeed.
  void SetBannerError(const std::string& description);
  void SetInterstitialError(const std::string& description);
  void SetRewardedVideoError(const std::string& description);
  void ClearErrors();
  void ClearRecord();

 protected:
  void Update() override;

 private:
  LocalAdSdk& sdk() const;
  // The record and the state only report: what a scene or a script writes there is dropped.
  void SetRecordIgnored(const std::vector<std::string>&) {}
  void SetStateIgnored(const LocalAdSdkState&) {}
  std::string shown_;
};

}  // namespace picturn
