#pragma once
// The value carried by messages, bindable events, tween argument tables and
// tween callbacks.
#include <cstdint>
#include <string>
#include <variant>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/base/Color.h"
#include "engine/base/ObjectId.h"

namespace picturn {

// A reference to a scene object inside a Value.
struct ObjectValue {
  ObjectId id;
  friend constexpr bool operator==(const ObjectValue&, const ObjectValue&) = default;
};

enum class ValueKind : uint8_t { None, Float, Int, Bool, String, Color, Vector2, Vector3, Object };

const char* ValueKindName(ValueKind kind);

class Value {
 public:
  using Storage =
      std::variant<std::monostate, float, int32_t, bool, std::string, Color, glm::vec2, glm::vec3, ObjectValue>;

  Value() = default;
  Value(float v) : v_(v) {}
  Value(double v) : v_(static_cast<float>(v)) {}
  Value(int32_t v) : v_(v) {}
  Value(bool v) : v_(v) {}
  Value(std::string v) : v_(std::move(v)) {}
  Value(const char* v) : v_(std::string(v)) {}
  Value(Color v) : v_(v) {}
  Value(glm::vec2 v) : v_(v) {}
  Value(glm::vec3 v) : v_(v) {}
  Value(ObjectValue v) : v_(v) {}

  ValueKind kind() const { return static_cast<ValueKind>(v_.index()); }
  bool isNone() const { return kind() == ValueKind::None; }
  bool isNumber() const { return kind() == ValueKind::Float || kind() == ValueKind::Int; }

  template <class T>
  bool is() const {
    return std::holds_alternative<T>(v_);
  }
  template <class T>
  const T& get() const {
    return std::get<T>(v_);
  }
  template <class T>
  const T* getIf() const {
    return std::get_if<T>(&v_);
  }

  // A number as float: an integer reads as the float of the same value.
  float asFloat(float fallback = 0) const;
  // A number as a whole number, the caller saying what becomes of a fraction:
  // rounded to the nearest (halves away from zero), or dropped (towards zero).
  // A float beyond the range of int32_t reads as its nearest end; NaN and
  // what is not a number read as the fallback.
  int32_t asIntRounded(int32_t fallback = 0) const;
  int32_t asIntTruncated(int32_t fallback = 0) const;

  const Storage& storage() const { return v_; }
  friend bool operator==(const Value& a, const Value& b) { return a.v_ == b.v_; }

 private:
  Storage v_;
};

}  // namespace picturn
