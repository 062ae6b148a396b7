#include "engine/core/Event.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace picturn {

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

void Event::Invoke() const {
  // Copies: a listener may rewire or destroy the event's owner.
  const std::vector<EventListener> wired = listeners;
  const std::vector<std::function<void()>> added = runtime_;
  for (const EventListener& l : wired)
    if (GameObject* target = l.target.get()) DeliverCall(*target, l.typeName, l.op, l.arg);
  for (const auto& f : added) f();
}

}  // namespace picturn
