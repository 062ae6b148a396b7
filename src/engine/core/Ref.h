#pragma once
// A reference to a scene object or component that turns empty when its target
// is destroyed: what component fields, tweens and events hold.
#include <cstddef>

#include "engine/base/Object.h"
#include "engine/core/World.h"

namespace picturn {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) {
    if (target && target->alive()) {
      world_ = &target->world();
      id_ = target->id();
    }
  }

  T* get() const { return world_ ? static_cast<T*>(world_->Lookup(id_)) : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }

  ObjectId id() const { return id_; }
  World* world() const { return world_; }
  void reset() { *this = Ref(); }

  friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_; }

 private:
  World* world_ = nullptr;
  ObjectId id_;
};

}  // namespace picturn
