#include "game/motion/RotationAxisTween.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"

namespace picturn {

PICTURN_REGISTER(RotationAxisTween)

void RotationAxisTween::Describe(TypeBuilder<RotationAxisTween>& t) { DescribeCallbacks(t, kCallbacks); }

RotationAxisTween::RotationAxisTween() : AxisTween(kCallbacks) {}

void RotationAxisTween::OnEnable() {
  transform().SetLocalEulerAngles(From);
  AutoLaunched = false;
}

void RotationAxisTween::Write(int axis, float value) {
  // The other two angles as read back from the rotation now.
  glm::vec3 e = transform().localEulerAngles();
  e[axis] = value;
  transform().SetLocalEulerAngles(e);
}

}  // namespace picturn
