#pragma once
// A bindable event: listeners wired in the scene file (target object,
// operation, one argument) plus listeners added in code, raised in that order.
//
// A listener may raise events in turn, and content may wire them into a
// loop: an event whose listener raises it again, directly or through other
// components, or into a chain whose calls double at each link. Raising is
// cut where it nests kMaxNesting deep, where a raise already cut would enter
// an event it is still inside, and where one raise sets off kMostCalls
// listener calls in all; the first cut of an event logs one error line
// naming its object and the event, and the game plays on.
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Name.h"
#include "engine/base/ObjectId.h"
#include "engine/base/Value.h"
#include "engine/core/Ref.h"

namespace picturn {

class GameObject;
class World;

struct EventListener {
  Ref<GameObject> target;
  Name typeName;  // empty: every component of the target that has the operation
  Name op;
  Value arg;
};

class Event {
 public:
  // Far deeper than any chain of events the game's scenes raise.
  static constexpr int kMaxNesting = 32;
  // Far more calls than any one raise in the game's scenes sets off.
  static constexpr int kMostCalls = 1 << 16;

  std::vector<EventListener> listeners;

  void AddListener(std::function<void()> listener) { runtime_.push_back(std::move(listener)); }
  void RemoveAllListeners() { runtime_.clear(); }
  size_t runtimeListenerCount() const { return runtime_.size(); }

  // Whose event it is, for the line that reports a loop: the component that
  // holds it and the field's name ("OnStart", "position.OnCompleted").
  void SetOwner(World& world, ObjectId component, std::string field);
  ObjectId owner() const { return owner_; }
  const std::string& field() const { return field_; }

  void Invoke() const;

 private:
  // The object and the event, as the loop's error line names them.
  std::string Describe() const;
  World* world() const;

  std::vector<std::function<void()>> runtime_;
  World* world_ = nullptr;
  ObjectId owner_;
  std::string field_;
  mutable int raising_ = 0;  // how many raises of this event are under way
  mutable bool reportedLoop_ = false;
};

// Delivers one listener's call: to the scene object itself for "GameObject."
// operations, to the components of the named type, or to every component that
// has an operation of that name.
void DeliverCall(GameObject& target, Name typeName, Name op, const Value& arg);

}  // namespace picturn
