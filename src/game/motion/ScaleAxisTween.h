#pragma once
// Scales its object's local scale axis by axis. From and To start at
// (1, 1, 1); the first frame sets the scale to From, and the auto start fires
// once in the component's life.
#include "game/motion/AxisTween.h"

namespace picturn {

class ScaleAxisTween : public AxisTween {
  PICTURN_TYPE(ScaleAxisTween, AxisTween)

 public:
  ScaleAxisTween();

  static constexpr std::array<TweenCallbacks, 3> kCallbacks = {{
      {"ScaleAxisTween_onstartXtween", "ScaleAxisTween_onupdateXtween", "ScaleAxisTween_oncompletedXtween"},
      {"ScaleAxisTween_onstartYtween", "ScaleAxisTween_onupdateYtween", "ScaleAxisTween_oncompletedYtween"},
      {"ScaleAxisTween_onstartZtween", "ScaleAxisTween_onupdateZtween", "ScaleAxisTween_oncompletedZtween"},
  }};

 protected:
  void Write(int axis, float value) override;
  void Start() override;
};

}  // namespace picturn
