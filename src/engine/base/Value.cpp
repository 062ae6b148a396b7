/*
 * Reads a Value's stored number as a float or an int32_t, and gives the display words for its
 * kinds. Each reader tries the number types and otherwise returns the caller's fallback. Both
 * integer readers drop any fraction themselves, then hand the whole float to ClampToInt.
 */
#include "engine/base/Value.h"

#include <cmath>
#include <limits>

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

float Value::asFloat(float fallback) const {
  if (const float* f = getIf<float>()) return *f;
  if (const int32_t* i = getIf<int32_t>()) return static_cast<float>(*i);
  return fallback;
}

namespace {

// Converting a float outside int32_t's range is undefined: clamp it first.
int32_t ClampToInt(float whole) {
  constexpr float kLow = -2147483648.0f;  // -2^31, exact in a float
  constexpr float kHigh = 2147483648.0f;  // 2^31, one past the largest int32_t
  if (whole < kLow) return std::numeric_limits<int32_t>::min();
  // The largest int32_t, 2147483647, has no exact float, so 2147483648.0f itself must already be
  // caught here; -2^31 is exact and may pass to the cast.
  if (whole >= kHigh) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(whole);
}

}  // namespace

int32_t Value::asIntRounded(int32_t fallback) const {
  if (const int32_t* i = getIf<int32_t>()) return *i;
  // NaN would fail both comparisons in ClampToInt and reach the cast, so it is caught first.
  // Halves go outwards: 2.5 gives 3, -2.5 gives -3.
  if (const float* f = getIf<float>()) return std::isnan(*f) ? fallback : ClampToInt(std::round(*f));
  return fallback;
}

int32_t Value::asIntTruncated(int32_t fallback) const {
  if (const int32_t* i = getIf<int32_t>()) return *i;
  if (const float* f = getIf<float>()) return std::isnan(*f) ? fallback : ClampToInt(std::trunc(*f));
  return fallback;
}

}  // namespace picturn
