/*
 * Registers the settings of three axes and starts a value tween for each one in use. Describe and
 * Run both walk kAxes, where 0, 1 and 2 stand for X, Y and Z; kNames, callbacks_ and the vector
 * components must keep that same order.
 */
#include "game/motion/AxisTween.h"

#include "engine/core/TypeBuilder.h"

namespace picturn {

PICTURN_REGISTER(AxisTween)

void AxisTween::Describe(TypeBuilder<AxisTween>& t) {
  // The names scene files give each axis's settings.
  struct Names {
    const char *use, *delay, *duration, *ease, *loop, *onStart, *onCompleted;
  };
  static constexpr Names kNames[3] = {
      {"UseXAxis", "XDelay", "XDuration", "XEase", "XLoop", "OnStartXAxis", "OnCompletedXAxis"},
      {"UseYAxis", "YDelay", "YDuration", "YEase", "YLoop", "OnStartYAxis", "OnCompletedYAxis"},
      {"UseZAxis", "ZDelay", "ZDuration", "ZEase", "ZLoop", "OnStartZAxis", "OnCompletedZAxis"},
  };
  t.Field("From", &AxisTween::From).Field("To", &AxisTween::To).Field("IgnoreTimeScale", &AxisTween::IgnoreTimeScale);
  for (int a = 0; a < 3; ++a) {
    const Names& n = kNames[a];
    // A pointer to member, because no object exists here: it says which of X, Y and Z to reach in
    // whichever object is described.
    AxisSettings AxisTween::*axis = kAxes[a];
    t.Field(n.use, axis, &AxisSettings::Use)
        .Field(n.delay, axis, &AxisSettings::Delay)
        .Field(n.duration, axis, &AxisSettings::Duration)
        .Field(n.ease, axis, &AxisSettings::Ease)
        .Field(n.loop, axis, &AxisSettings::Loop)
        .Field(n.onStart, axis, &AxisSettings::OnStart)
        .Field(n.onCompleted, axis, &AxisSettings::OnCompleted);
  }
  t.Op("PlayTween", &AxisTween::PlayTween).Op("ReverseTween", &AxisTween::ReverseTween);
}

void AxisTween::Run(bool forward) {
  for (int axis = 0; axis < 3; ++axis) {
    const AxisSettings& s = this->*kAxes[axis];
    if (!s.Use) continue;
    // A reverse run starts at To, not where the property stands: From 2 and To 5 run from 5 to 2.
    const float a = From[axis], b = To[axis];
    // A reverse run raises the same per-axis events as a forward one.
    StartValueTween(forward ? a : b, forward ? b : a, {s.Delay, s.Duration, s.Ease, s.Loop, IgnoreTimeScale},
                    callbacks_[size_t(axis)]);
  }
}

}  // namespace picturn
