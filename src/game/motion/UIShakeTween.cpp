/*
 * Starts up to three engine shakes on its own object in one call, one for each settings block that
 * is active. ShakeArgs turns a block into the engine's arguments, with the start and complete
 * callbacks given as names aimed at the same object, and the ops in Describe turn those names back
 * into the block's own events. No update callback is passed, since the engine moves the object
 * itself.
 */
#include "game/motion/UIShakeTween.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/tween/TweenEngine.h"

namespace picturn {

// Kind is not used in the body. It makes three separate types out of one layout, so that each is
// described as a record of its own.
template <int Kind>
void UIShakeTween::ShakeSettings<Kind>::DescribeRecord(RecordBuilder<ShakeSettings>& r) {
  r.Field("isActive", &ShakeSettings::isActive)
      .Field("Ammount", &ShakeSettings::Ammount)
      .Field("Delay", &ShakeSettings::Delay)
      .Field("Duration", &ShakeSettings::Duration)
      .Field("IgnoreTimeScale", &ShakeSettings::IgnoreTimeScale)
      .Field("OnStart", &ShakeSettings::OnStart)
      .Field("OnCompleted", &ShakeSettings::OnCompleted);
}

PICTURN_REGISTER(UIShakeTween)

void UIShakeTween::Describe(TypeBuilder<UIShakeTween>& t) {
  // The op names must match the strings PlayTween passes; a name changed on one side only leaves
  // its event unraised.
  t.Field("position", &UIShakeTween::position)
      .Field("rotation", &UIShakeTween::rotation)
      .Field("scale", &UIShakeTween::scale)
      .Op("PlayTween", &UIShakeTween::PlayTween)
      // No type name in front: any component here with these names hears them too.
      .Op("onStartPositionTween", [](UIShakeTween& s) { s.position.OnStart.Invoke(); })
      .Op("onCompletePositionTween", [](UIShakeTween& s) { s.position.OnCompleted.Invoke(); })
      .Op("onStartRotationTween", [](UIShakeTween& s) { s.rotation.OnStart.Invoke(); })
      .Op("onCompleteRotationTween", [](UIShakeTween& s) { s.rotation.OnCompleted.Invoke(); })
      .Op("onStartScaleTween", [](UIShakeTween& s) { s.scale.OnStart.Invoke(); })
      .Op("onCompleteScaleTween", [](UIShakeTween& s) { s.scale.OnCompleted.Invoke(); });
}

namespace {

template <class S>
TweenArgs ShakeArgs(const S& s, GameObject& self, const char* onStart, const char* onComplete) {
  // Keys and values are paired by their order, so a new setting has to be added as a key followed
  // by its value.
  return Hash(TweenKeys::amount, s.Ammount, TweenKeys::delay, s.Delay, TweenKeys::time, s.Duration,
              TweenKeys::onStartTarget, &self, TweenKeys::onStart, onStart, TweenKeys::onCompleteTarget, &self,
              TweenKeys::onComplete, onComplete, TweenKeys::ignoreTimescale, s.IgnoreTimeScale);
}

}  // namespace

void UIShakeTween::PlayTween() {
  GameObject& self = gameObject();
  TweenEngine& tweens = engine();
  // The kinds do not wait for each other. With no delays and the same time scale, a position shake
  // of 0.5 seconds and a scale shake of 2 seconds raise their OnCompleted events about 1.5 seconds
  // apart.
  if (position.isActive)
    tweens.ShakePosition(self, ShakeArgs(position, self, "onStartPositionTween", "onCompletePositionTween"));
  if (rotation.isActive)
    tweens.ShakeRotation(self, ShakeArgs(rotation, self, "onStartRotationTween", "onCompleteRotationTween"));
  if (scale.isActive) tweens.ShakeScale(self, ShakeArgs(scale, self, "onStartScaleTween", "onCompleteScaleTween"));
}

}  // namespace picturn
