#pragma once
// Turns its object's local rotation axis by axis, as three Euler angles in
// degrees: 0 to 360 about z is one whole turn. Each activation puts the
// object at the angles From and lets the auto start fire again.
#include "game/motion/AxisTween.h"

namespace picturn {

class RotationAxisTween : public AxisTween {
  PICTURN_TYPE(RotationAxisTween, AxisTween)

 public:
  RotationAxisTween();

  static constexpr std::array<TweenCallbacks, 3> kCallbacks = {{
      {"RotationAxisTween_onstartXtween", "RotationAxisTween_onupdateXtween", "RotationAxisTween_oncompletedXtween"},
      {"RotationAxisTween_onstartYtween", "RotationAxisTween_onupdateYtween", "RotationAxisTween_oncompletedYtween"},
      {"RotationAxisTween_onstartZtween", "RotationAxisTween_onupdateZtween", "RotationAxisTween_oncompletedZtween"},
  }};

 protected:
  void Write(int axis, float value) override;
  void OnEnable() override;
};

}  // namespace picturn
