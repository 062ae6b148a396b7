#include "game/motion/AxisTween.h"

namespace picturn {

void AxisTween::Run(bool forward) {
  for (int axis = 0; axis < 3; ++axis) {
    const AxisSettings& s = this->*kAxes[axis];
    if (!s.Use) continue;
    const float a = From[axis], b = To[axis];
    // A reverse run raises the same per-axis events as a forward one.
    StartValueTween(forward ? a : b, forward ? b : a, {s.Delay, s.Duration, s.Ease, s.Loop, IgnoreTimeScale},
                    callbacks_[size_t(axis)]);
  }
}

}  // namespace picturn
