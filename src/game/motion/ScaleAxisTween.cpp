/*
 * Applies From once at the start, then writes tweened numbers into one scale component at a time.
 */
#include "game/motion/ScaleAxisTween.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"

namespace picturn {

PICTURN_REGISTER(ScaleAxisTween)

void ScaleAxisTween::Describe(TypeBuilder<ScaleAxisTween>& t) { DescribeCallbacks(t, kCallbacks); }

ScaleAxisTween::ScaleAxisTween() : AxisTween(kCallbacks) { From = To = glm::vec3(1.0f); }

// Not repeated on re-enabling, so the scale last written stays.
void ScaleAxisTween::Start() { transform().SetLocalScale(From); }

void ScaleAxisTween::Write(int axis, float value) {
  glm::vec3 s = transform().localScale();
  s[axis] = value;
  transform().SetLocalScale(s);
}

}  // namespace picturn
