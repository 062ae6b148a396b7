#pragma once
// Moves its object's local position axis by axis. Each activation puts the
// object at From and lets the auto start fire again.
#include "game/motion/AxisTween.h"

namespace picturn {

class PositionAxisTween : public AxisTween {
  PICTURN_TYPE(PositionAxisTween, AxisTween)

 public:
  PositionAxisTween();

  static constexpr std::array<TweenCallbacks, 3> kCallbacks = {{
      {"PositionAxisTween_onstartXtween", "PositionAxisTween_onupdateXtween", "PositionAxisTween_oncompletedXtween"},
      {"PositionAxisTween_onstartYtween", "PositionAxisTween_onupdateYtween", "PositionAxisTween_oncompletedYtween"},
      {"PositionAxisTween_onstartZtween", "PositionAxisTween_onupdateZtween", "PositionAxisTween_oncompletedZtween"},
  }};

 protected:
  void Write(int axis, float value) override;
  void OnEnable() override;
};

}  // namespace picturn
