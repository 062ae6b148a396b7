#include "engine/core/Event.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace picturn {

namespace {

// The raise under way on this thread, from its outermost event in.
struct Raise {
  int nesting = 0;  // events raised inside one another
  int calls = 0;    // listener calls made since the outermost began
  bool cut = false;
  bool reported = false;
  const Event* outermost = nullptr;
};
thread_local Raise current;

}  // namespace

void DeliverCall(GameObject& target, Name typeName, Name op, const Value& arg) {
  if (typeName == GameObject::StaticType().id) {
    if (const OpInfo* info = GameObject::StaticType().FindOp(op)) info->call(target, arg);
    return;
  }
  if (typeName.empty()) return target.SendMessage(op, arg);
  const TypeInfo* type = TypeRegistry::Global().Find(typeName.str());
  if (!type) return;
  std::vector<ObjectId> ids;
  for (size_t i = 0; i < target.componentCount(); ++i)
    if (target.component(i)->alive() && target.component(i)->type().IsA(*type))
      ids.push_back(target.component(i)->id());
  for (ObjectId id : ids)
    if (Component* c = target.world().Resolve<Component>(id))
      if (const OpInfo* info = c->type().FindOp(op)) info->call(*c, arg);
}

void Event::SetOwner(World& world, ObjectId component, std::string field) {
  world_ = &world;
  owner_ = component;
  field_ = std::move(field);
}

World* Event::world() const {
  if (world_) return world_;
  for (const EventListener& l : listeners)
    if (GameObject* target = l.target.get()) return &target->world();
  return nullptr;
}

std::string Event::Describe() const {
  if (world_)
    if (const Component* c = world_->Resolve<Component>(owner_))
      return c->type().name + "." + field_ + " on " + c->gameObject().Path();
  for (const EventListener& l : listeners)
    if (GameObject* target = l.target.get())
      return "an event calling " + (l.typeName.empty() ? std::string() : std::string(l.typeName.str()) + ".") +
             std::string(l.op.str()) + " on " + target->Path();
  return "an event raised in code";
}

void Event::Invoke() const {
  Raise& r = current;
  // A loop already cut: the events it is still inside are not entered again,
  // so that a loop that fans out ends after a few calls, not 2^depth.
  if (r.cut && raising_ > 0) return;
  // The event named is the one raised too deep, or for too many calls in
  // all, the outermost whose raise set them off.
  const auto cut = [&r](const Event& named, const std::string& why) {
    r.cut = true;
    if (named.reportedLoop_ || r.reported) return;
    named.reportedLoop_ = r.reported = true;
    if (World* w = named.world())
      w->log().Errorf("{}: {}; the rest of that raise is dropped and the game plays on", named.Describe(), why);
  };
  if (r.nesting >= kMaxNesting)
    return cut(*this, "raised inside " + std::to_string(kMaxNesting) + " events nested in one another, a loop");
  struct Scope {
    Raise& r;
    int& raising;
    Scope(Raise& raise, int& count) : r(raise), raising(count) { ++r.nesting, ++raising; }
    ~Scope() {
      --raising;
      if (--r.nesting == 0) r = Raise{};
    }
  } scope(r, raising_);
  if (!r.outermost) r.outermost = this;
  // Copies: a listener may rewire or destroy the event's owner.
  const std::vector<EventListener> wired = listeners;
  const std::vector<std::function<void()>> added = runtime_;
  const auto mayCall = [&] {
    if (r.calls < kMostCalls) return ++r.calls, true;
    cut(*r.outermost, "its raise set off " + std::to_string(kMostCalls) + " listener calls, more than any scene needs");
    return false;
  };
  for (const EventListener& l : wired)
    if (GameObject* target = l.target.get()) {
      if (!mayCall()) return;
      DeliverCall(*target, l.typeName, l.op, l.arg);
    }
  for (const auto& f : added) {
    if (!mayCall()) return;
    f();
  }
}

}  // namespace picturn
