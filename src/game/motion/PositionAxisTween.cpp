/*
 * Places the object at From when enabled, then turns each tweened number into a change of one
 * local position component.
 */
#include "game/motion/PositionAxisTween.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"

namespace picturn {

PICTURN_REGISTER(PositionAxisTween)

void PositionAxisTween::Describe(TypeBuilder<PositionAxisTween>& t) { DescribeCallbacks(t, kCallbacks); }

PositionAxisTween::PositionAxisTween() : AxisTween(kCallbacks) {}

void PositionAxisTween::OnEnable() {
  transform().SetLocalPosition(From);  // every axis, also the ones switched off
  AutoLaunched = false;
}

// Reads the whole position first, so the other two axes keep their current values.
void PositionAxisTween::Write(int axis, float value) {
  glm::vec3 p = transform().localPosition();
  p[axis] = value;
  transform().SetLocalPosition(p);
}

}  // namespace picturn
