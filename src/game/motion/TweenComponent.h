#pragma once
// What every tween component shares: it animates one property of its own
// scene object by handing a tween argument table to the tweening engine, takes
// each value back through an update callback named after its type, and turns
// the start and complete callbacks into its bindable events.
//
// TweenComponent holds the table building, AutoStartTween the auto start
// rule, TweenSettings the settings of a run (Delay, Duration, Ease, Loop,
// IgnoreTimeScale) and its OnStart and OnCompleted events, and
// ValueTweenComponent<V> adds From, To and the played guard. Each of them is
// a scene type of its own that registers its fields once; none can be added
// to a scene. A component says only how it differs: which element it
// animates, its callback names, its lifecycle.
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/base/Color.h"
#include "engine/base/Value.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/motion/TweenKeys.h"

namespace picturn {

class TweenEngine;

// The engine callbacks of one direction of a run.
struct TweenCallbacks {
  const char* start;
  const char* update;
  const char* complete;
};

// The timing settings of one run, taken at the call.
struct TweenTiming {
  float delay = 0;
  float duration = 0;
  EaseType ease = EaseType::Linear;
  LoopType loop = LoopType::None;
  bool ignoreTimeScale = false;
};

// What all of them share: the table building and the element lookup.
class TweenComponent : public Component {
  PICTURN_TYPE(TweenComponent, Component)

 protected:
  TweenComponent() = default;

  // The standard argument table, 13 pairs in their fixed order, handed to the
  // value-tween operation with the own object as tweened object and receiver.
  void StartValueTween(const Value& from, const Value& to, const TweenTiming& timing, const TweenCallbacks& callbacks);

  // The element this component animates, looked up on its own object now. When
  // it is missing the component logs one error naming the object and the
  // element, and the caller does nothing.
  template <class E>
  E* Element(const char* what) {
    E* e = GetComponent<E>();
    if (!e) ReportMissing(what);
    return e;
  }
  void ReportMissing(const char* what);
  TweenEngine& engine() const;

 private:
  bool reportedMissing_ = false;
};

// The components that can start by themselves.
class AutoStartTween : public TweenComponent {
  PICTURN_TYPE(AutoStartTween, TweenComponent)

 public:
  bool AutoStart = false;
  bool AutoLaunched = false;  // the auto start has fired (cleared where each component says)

 protected:
  // The auto start rule: once AutoStart is set, the first frame with
  // AutoLaunched clear plays forward.
  void Update() override;
  virtual void AutoPlay() = 0;
};

// The settings of a run that every timed tween shares, and its two events,
// on whichever base the component needs (TweenComponent, or AutoStartTween
// for those that can start by themselves).
template <class Base>
class TweenSettings : public Base {
  PICTURN_TYPE(TweenSettings, Base)

 public:
  float Delay = 0;
  float Duration = 0;
  EaseType Ease = EaseType::Linear;
  LoopType Loop = LoopType::None;
  bool IgnoreTimeScale = false;
  Event OnStart;
  Event OnCompleted;

 protected:
  TweenSettings() = default;
  TweenTiming Timing() const { return {Delay, Duration, Ease, Loop, IgnoreTimeScale}; }
};
PICTURN_TEMPLATE_TYPE(TweenSettings<TweenComponent>)
PICTURN_TEMPLATE_TYPE(TweenSettings<AutoStartTween>)

// A tween between two values of one kind (float, vector2, vector3, colour),
// forward From to To and reverse To to From.
template <class V>
class ValueTweenComponent : public TweenSettings<AutoStartTween> {
  PICTURN_TYPE(ValueTweenComponent, TweenSettings<AutoStartTween>)

 public:
  V From{};
  V To{};
  bool Played = false;  // the last run handed to the engine went towards To

 protected:
  // Forward runs From to To, reverse To to From, each with its callbacks.
  void Run(bool forward, const TweenCallbacks& callbacks) {
    StartValueTween(forward ? From : To, forward ? To : From, Timing(), callbacks);
  }
  // The played guard: a forward run only from rest (or forced), a reverse
  // run only after a forward one (or forced); Played records the end the
  // element was last sent towards.
  bool MayPlay(bool force) {
    if (force) Played = false;
    return !Played;
  }
  bool MayReverse(bool force) {
    if (force) Played = true;
    return Played;
  }
};

// The kinds of value registered (ValueTweenComponent<vector2> and so on, in
// TweenComponent.cpp); a component over another kind registers it there.
PICTURN_TEMPLATE_TYPE(ValueTweenComponent<float>)
PICTURN_TEMPLATE_TYPE(ValueTweenComponent<glm::vec2>)
PICTURN_TEMPLATE_TYPE(ValueTweenComponent<glm::vec3>)
PICTURN_TEMPLATE_TYPE(ValueTweenComponent<Color>)

}  // namespace picturn
