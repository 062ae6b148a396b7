/*
 * Turns a component's settings into runs of the tweening engine. An auto start or a direct call
 * ends in StartValueTween, which packs both ends, the timing and three callback names into one
 * table; the engine reports back by those names on the same object. The registrations here also
 * fix which value kinds exist as scene types.
 */
#include "game/motion/TweenComponent.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/tween/TweenEngine.h"

namespace picturn {

PICTURN_REGISTER(TweenComponent)
PICTURN_REGISTER(AutoStartTween)

void TweenComponent::Describe(TypeBuilder<TweenComponent>&) {}

void AutoStartTween::Describe(TypeBuilder<AutoStartTween>& t) {
  t.Field("AutoStart", &AutoStartTween::AutoStart).Field("AutoLaunched", &AutoStartTween::AutoLaunched);
}

template <class Base>
void TweenSettings<Base>::Describe(TypeBuilder<TweenSettings>& t) {
  t.Field("Delay", &TweenSettings::Delay)
      .Field("Duration", &TweenSettings::Duration)
      .Field("Ease", &TweenSettings::Ease)
      .Field("Loop", &TweenSettings::Loop)
      .Field("IgnoreTimeScale", &TweenSettings::IgnoreTimeScale)
      .Field("OnStart", &TweenSettings::OnStart)
      .Field("OnCompleted", &TweenSettings::OnCompleted);
}

PICTURN_REGISTER_TEMPLATE("TweenSettings<TweenComponent>", TweenSettings<TweenComponent>)
PICTURN_REGISTER_TEMPLATE("TweenSettings<AutoStartTween>", TweenSettings<AutoStartTween>)

template <class V>
void ValueTweenComponent<V>::Describe(TypeBuilder<ValueTweenComponent>& t) {
  t.Field("From", &ValueTweenComponent::From)
      .Field("To", &ValueTweenComponent::To)
      .Field("Played", &ValueTweenComponent::Played);
}

PICTURN_REGISTER_TEMPLATE("ValueTweenComponent<float>", ValueTweenComponent<float>)
PICTURN_REGISTER_TEMPLATE("ValueTweenComponent<vector2>", ValueTweenComponent<glm::vec2>)
PICTURN_REGISTER_TEMPLATE("ValueTweenComponent<vector3>", ValueTweenComponent<glm::vec3>)
PICTURN_REGISTER_TEMPLATE("ValueTweenComponent<colour>", ValueTweenComponent<Color>)

void AutoStartTween::Update() {
  if (AutoStart && !AutoLaunched) {
    // Set before the call, so an AutoPlay that finds nothing to animate is not tried again each
    // frame, and one that clears the flag itself is not overruled.
    AutoLaunched = true;
    AutoPlay();
  }
}

void TweenComponent::StartValueTween(const Value& from, const Value& to, const TweenTiming& timing,
                                     const TweenCallbacks& callbacks) {
  GameObject& self = gameObject();
  // The object is the target of all three callbacks, so each name must be one its component
  // registers as an Op, as UIAlphaTween does with kForward and kReverse. Ease and loop travel as
  // names, not numbers: LoopType 2 goes in as "pingPong".
  engine().ValueTo(
      self, Hash(TweenKeys::from, from, TweenKeys::to, to, TweenKeys::delay, timing.delay, TweenKeys::time,
                 timing.duration, TweenKeys::easeType, TweenKeys::Ease(timing.ease), TweenKeys::loopType,
                 TweenKeys::Loop(timing.loop), TweenKeys::onStartTarget, &self, TweenKeys::onStart, callbacks.start,
                 TweenKeys::onUpdateTarget, &self, TweenKeys::onUpdate, callbacks.update, TweenKeys::onCompleteTarget,
                 &self, TweenKeys::onComplete, callbacks.complete, TweenKeys::ignoreTimescale, timing.ignoreTimeScale));
}

void TweenComponent::ReportMissing(const char* what) {
  // One flag serves the whole component and is not cleared here, so a second missing element of
  // another kind is not logged.
  if (reportedMissing_) return;
  reportedMissing_ = true;
  world().log().Errorf("{} on {}: no {} to animate; it does nothing", type().name, gameObject().Path(), what);
}

TweenEngine& TweenComponent::engine() const { return world().Get<TweenEngine>(); }

}  // namespace picturn
