#include "tweens/AxisTween.h"

namespace picturn {

void AxisTween::Run(bool forward) {
  const bool use[3] = {UseXAxis, UseYAxis, UseZAxis};
  const TweenTiming timing[3] = {{XDelay, XDuration, XEase, XLoop, IgnoreTimeScale},
                                 {YDelay, YDuration, YEase, YLoop, IgnoreTimeScale},
                                 {ZDelay, ZDuration, ZEase, ZLoop, IgnoreTimeScale}};
  for (int axis = 0; axis < 3; ++axis) {
    if (!use[axis]) continue;
    const float a = From[axis], b = To[axis];
    // A reverse run raises the same per-axis events as a forward one.
    StartValueTween(forward ? a : b, forward ? b : a, timing[axis], callbacks_[size_t(axis)]);
  }
}

}  // namespace picturn
