#pragma once
// A bindable event: listeners wired in the scene file (target object,
// operation, one argument) plus listeners added in code, raised in that order.
#include <functional>
#include <vector>

#include "engine/base/Name.h"
#include "engine/base/Value.h"
#include "engine/core/Ref.h"

namespace picturn {

class GameObject;

struct EventListener {
  Ref<GameObject> target;
  Name typeName;  // empty: every component of the target that has the operation
  Name op;
  Value arg;
};

class Event {
 public:
  std::vector<EventListener> listeners;

  void AddListener(std::function<void()> listener) { runtime_.push_back(std::move(listener)); }
  void RemoveAllListeners() { runtime_.clear(); }
  size_t runtimeListenerCount() const { return runtime_.size(); }

  void Invoke() const;

 private:
  std::vector<std::function<void()>> runtime_;
};

// Delivers one listener's call: to the scene object itself for "GameObject."
// operations, to the components of the named type, or to every component that
// has an operation of that name.
void DeliverCall(GameObject& target, Name typeName, Name op, const Value& arg);

}  // namespace picturn
