#pragma once
// The members of an enumeration, by name, for scene files and dumps. Light on
// purpose: headers that declare an enumeration include this, not the field
// machinery and its JSON library.
#include <span>

namespace picturn {

// Describe the members with PICTURN_ENUM beside the enumeration, outside any namespace.
struct EnumMember {
  const char* name;
  int value;
};
template <class E>
struct EnumInfo;  // static std::span<const EnumMember> Members();

#define PICTURN_ENUM(E, ...)                                      \
  template <>                                                     \
  struct picturn::EnumInfo<E> {                                   \
    static std::span<const picturn::EnumMember> Members() {       \
      static const picturn::EnumMember members[] = {__VA_ARGS__}; \
      return members;                                             \
    }                                                             \
  };

}  // namespace picturn
