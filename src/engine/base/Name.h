#pragma once
// Interned names: callback names, operation names and field names are turned
// into small integers once, so that delivery by name compares integers.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace picturn {

class Name {
 public:
  constexpr Name() = default;
  explicit Name(std::string_view text);

  constexpr uint32_t id() const { return id_; }
  constexpr bool empty() const { return id_ == 0; }
  std::string_view str() const;

  friend constexpr bool operator==(Name a, Name b) { return a.id_ == b.id_; }
  friend constexpr bool operator<(Name a, Name b) { return a.id_ < b.id_; }

 private:
  uint32_t id_ = 0;
};

}  // namespace picturn

template <>
struct std::hash<picturn::Name> {
  size_t operator()(picturn::Name n) const noexcept { return n.id(); }
};
