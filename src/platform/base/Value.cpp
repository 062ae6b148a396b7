/*
 * Names the value kinds for printing and reads a number whether it is held as a float or as an
 * int.
 */
#include "platform/base/Value.h"

#include <cmath>

namespace picturn {

const char* ValueKindName(ValueKind kind) {
  switch (kind) {
    case ValueKind::None: return "none";
    case ValueKind::Float: return "float";
    case ValueKind::Int: return "int";
    case ValueKind::Bool: return "bool";
    case ValueKind::String: return "string";
    case ValueKind::Color: return "colour";
    case ValueKind::Vector2: return "vector2";
    case ValueKind::Vector3: return "vector3";
    case ValueKind::Object: return "scene object";
  }
  return "?";
}

// An int beyond 2^24 may lose its last digits here: 16777217 comes back as 16777216.
float Value::asFloat(float fallback) const {
  if (const float* f = getIf<float>()) return *f;
  if (const int32_t* i = getIf<int32_t>()) return static_cast<float>(*i);
  return fallback;
}

int32_t Value::asInt(int32_t fallback) const {
  if (const int32_t* i = getIf<int32_t>()) return *i;
  // Rounds to the nearest whole number, halves away from zero: 2.5 gives 3 and -2.5 gives -3,
  // where a bare cast would give 2 and -2.
  if (const float* f = getIf<float>()) return static_cast<int32_t>(std::lround(*f));
  return fallback;
}

}  // namespace picturn
