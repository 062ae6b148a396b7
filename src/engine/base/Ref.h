#pragma once
// A reference to a scene object or component that turns empty when its target
// is destroyed: what component fields, tweens and events hold.
#include <cstddef>

#include "engine/base/Object.h"

namespace picturn {

Object* LookupObject(const World* world, ObjectId id);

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

  T* get() const { return static_cast<T*>(LookupObject(world_, id_)); }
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
