#include "game/motion/TweenComponent.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/TweenEngine.h"

namespace picturn {

void AutoStartTween::Update() {
  if (AutoStart && !AutoLaunched) {
    AutoLaunched = true;
    AutoPlay();
  }
}

void TweenComponent::StartValueTween(const Value& from, const Value& to, const TweenTiming& timing,
                                     const TweenCallbacks& callbacks) {
  GameObject& self = gameObject();
  engine().ValueTo(
      self, Hash(TweenKeys::from, from, TweenKeys::to, to, TweenKeys::delay, timing.delay, TweenKeys::time,
                 timing.duration, TweenKeys::easeType, TweenKeys::Ease(timing.ease), TweenKeys::loopType,
                 TweenKeys::Loop(timing.loop), TweenKeys::onStartTarget, &self, TweenKeys::onStart, callbacks.start,
                 TweenKeys::onUpdateTarget, &self, TweenKeys::onUpdate, callbacks.update, TweenKeys::onCompleteTarget,
                 &self, TweenKeys::onComplete, callbacks.complete, TweenKeys::ignoreTimescale, timing.ignoreTimeScale));
}

void TweenComponent::ReportMissing(const char* what) {
  if (reportedMissing_) return;
  reportedMissing_ = true;
  world().log().Errorf("{} on {}: no {} to animate; it does nothing", type().name, gameObject().Path(), what);
}

TweenEngine& TweenComponent::engine() const { return world().Get<TweenEngine>(); }

}  // namespace picturn
