#pragma once
#include <cstdint>

namespace picturn {

// A generational handle of a scene object or component: it names a slot in
// the World and the generation of the slot's occupant, so a handle to an
// object that has gone reads as empty instead of dangling.
struct ObjectId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 never names a live object

  constexpr bool empty() const { return generation == 0; }
  // Both halves in one number, for maps keyed by object.
  constexpr uint64_t packed() const { return (uint64_t(generation) << 32) | index; }
  friend constexpr bool operator==(ObjectId, ObjectId) = default;
};

}  // namespace picturn
