/*
 * Turns scene references and event listeners into JSON paths and back, and remaps listeners when
 * an event is cloned. Loading runs in two phases: listener slots, operations and plain arguments
 * are filled at once, while targets and object arguments are looked up when the entries pushed to
 * ctx.deferred run. Those entries refer to the listeners and the context, so both must stay in
 * place until then. Problems go to ctx.Error with a pointer to the offending key, and loading goes
 * on with the next listener.
 */
#include "engine/core/SceneFieldTraits.h"

#include <algorithm>

namespace picturn {

// A findObject set on the context takes the place of the world's own search. Null comes back after
// the error is reported, so callers need only skip their assignment.
GameObject* ResolveReferencePath(LoadContext& ctx, const std::string& path, const std::string& ptr) {
  GameObject* g = ctx.findObject ? ctx.findObject(path) : ctx.world.Find(path);
  if (!g) ctx.Error(ptr, "no object at the path " + path);
  return g;
}

// A component is written as the path of the object that holds it; its own type is not in the text,
// so the reader has to know it from the field.
Json DumpReference(const Object* target) {
  if (!target) return nullptr;
  if (auto* g = dynamic_cast<const GameObject*>(target)) return g->Path();
  if (auto* c = dynamic_cast<const Component*>(target)) return c->gameObject().Path();
  return nullptr;
}

// ---- events

namespace {

// Splits at the last dot, so the type part may hold dots itself: "a.b.Run" gives the type "a.b"
// and the operation "Run". Empty text and a trailing dot fail.
bool ParseOpName(const std::string& text, Name& type, Name& op) {
  const size_t dot = text.rfind('.');
  if (text.empty() || dot == text.size() - 1) return false;
  if (dot == std::string::npos) {
    type = Name();
    op = Name(text);
  } else {
    type = Name(std::string_view(text).substr(0, dot));
    op = Name(std::string_view(text).substr(dot + 1));
  }
  return true;
}

// Checks at load time that a wired call can land: a scene wiring mistake is
// found when the scene loads, not when a child taps the button.
void CheckListener(LoadContext& ctx, const EventListener& l, const std::string& ptr) {
  GameObject* target = l.target.get();
  if (!target) return;
  auto takes = [&](const TypeInfo& t) { return t.FindOp(l.op) != nullptr; };
  // The object itself is meant only when its own type is named; an operation without a type is
  // looked for among the components alone.
  if (l.typeName == GameObject::StaticType().id) {
    if (!takes(GameObject::StaticType()))
      ctx.Error(ptr + "/op", "a scene object has no operation " + std::string(l.op.str()));
    return;
  }
  // An empty type name leaves type null, which the loop reads as any component. A name that is not
  // registered is an error instead.
  const TypeInfo* type = l.typeName.empty() ? nullptr : TypeRegistry::Global().Find(l.typeName.str());
  if (!l.typeName.empty() && !type) return ctx.Error(ptr + "/op", "no type named " + std::string(l.typeName.str()));
  for (size_t i = 0; i < target->componentCount(); ++i) {
    const TypeInfo& t = target->component(i)->type();
    if ((!type || t.IsA(*type)) && takes(t)) return;
  }
  ctx.Error(ptr + "/op", "no component of " + target->Path() + " has the operation " +
                             (type ? type->name + "." : std::string()) + std::string(l.op.str()));
}

}  // namespace

void FieldTraits<Event>::Load(Event& out, const Json& j, LoadContext& ctx, const std::string& ptr) {
  if (!j.is_array()) return ctx.Error(ptr, Expected(Kind(), j));
  out.listeners.clear();
  // All slots are made before any deferred entry refers to one, since growing the list later could
  // move them. A rejected item keeps its empty slot, so indexes still match the file.
  out.listeners.resize(j.size());
  // The added slash keeps an owner at "/a/1" from claiming a pointer under "/a/12".
  if (ctx.owner && ptr.starts_with(ctx.ownerPointer + "/")) {
    // "position/OnCompleted" in the file: "position.OnCompleted".
    std::string field = ptr.substr(ctx.ownerPointer.size() + 1);
    std::replace(field.begin(), field.end(), '/', '.');
    out.SetOwner(ctx.world, ctx.owner->id(), std::move(field));
  }
  for (size_t i = 0; i < j.size(); ++i) {
    const Json& item = j[i];
    const std::string at = ptr + "/" + std::to_string(i);
    if (!item.is_object()) {
      ctx.Error(at, Expected("a listener object {\"target\", \"op\", \"arg\"}", item));
      continue;
    }
    EventListener& l = out.listeners[i];
    for (const auto& [key, value] : item.items())
      if (key != "target" && key != "op" && key != "arg" && key != "object")
        ctx.Error(at + "/" + key, "a listener has only target, op and one of arg or object");
    if (!item.contains("op") || !item["op"].is_string() ||
        !ParseOpName(item["op"].get<std::string>(), l.typeName, l.op)) {
      ctx.Error(at + "/op", "expected the operation as \"Type.Operation\" or \"Operation\"");
      continue;
    }
    if (item.contains("arg") && item.contains("object")) ctx.Error(at, "a listener has one argument: arg or object");
    if (item.contains("arg")) {
      const Json& a = item["arg"];
      // Integers are tested before numbers in general, because is_number holds for both: 3 becomes
      // an int32_t and 3.5 a float. A null leaves the argument unset.
      if (a.is_boolean()) l.arg = a.get<bool>();
      else if (a.is_number_integer()) l.arg = static_cast<int32_t>(a.get<int64_t>());
      else if (a.is_number()) l.arg = a.get<float>();
      else if (a.is_string()) l.arg = a.get<std::string>();
      else if (!a.is_null()) ctx.Error(at + "/arg", Expected("a bool, number or string", a));
    }
    if (item.contains("object")) {
      if (!item["object"].is_string()) ctx.Error(at + "/object", Expected("a scene object path", item["object"]));
      else
        ctx.deferred.push_back([&l, &ctx, path = item["object"].get<std::string>(), at] {
          if (GameObject* g = ResolveReferencePath(ctx, path, at + "/object")) l.arg = ObjectValue{g->id()};
        });
    }
    if (!item.contains("target") || !item["target"].is_string()) {
      ctx.Error(at + "/target", Expected("a scene object path", item.value("target", Json())));
      continue;
    }
    // The check waits for the lookup too, as it needs the target's components.
    ctx.deferred.push_back([&l, &ctx, path = item["target"].get<std::string>(), at] {
      if (GameObject* g = ResolveReferencePath(ctx, path, at + "/target")) {
        l.target = Ref<GameObject>(g);
        CheckListener(ctx, l, at);
      }
    });
  }
}

Json FieldTraits<Event>::Dump(const Event& v, DumpContext& ctx) {
  Json a = Json::array();
  for (const EventListener& l : v.listeners) {
    Json o;
    o["target"] = DumpReference(l.target.get());
    o["op"] = (l.typeName.empty() ? std::string() : std::string(l.typeName.str()) + ".") + std::string(l.op.str());
    // An object argument has its own key, so that loading can tell a path from a plain string.
    if (const auto* obj = l.arg.getIf<ObjectValue>()) o["object"] = DumpReference(ctx.world.Lookup(obj->id));
    else if (const auto* b = l.arg.getIf<bool>()) o["arg"] = *b;
    else if (const auto* i = l.arg.getIf<int32_t>()) o["arg"] = *i;
    else if (const auto* f = l.arg.getIf<float>()) o["arg"] = *f;
    else if (const auto* s = l.arg.getIf<std::string>()) o["arg"] = *s;
    a.push_back(std::move(o));
  }
  // Listeners added by code are shown as a count alone, and only when there are some.
  if (v.runtimeListenerCount()) a.push_back({{"addedInCode", v.runtimeListenerCount()}});
  return a;
}

// Listeners that name something within the cloned set are turned to its clone. Where Remap gives
// null, the target or argument copied from src stays, so the clone shares it with the original.
void FieldTraits<Event>::Copy(Event& dst, const Event& src, CloneContext& ctx) {
  dst.listeners = src.listeners;
  if (Object* owner = ctx.Remap(src.owner())) dst.SetOwner(owner->world(), owner->id(), src.field());
  for (EventListener& l : dst.listeners) {
    if (Object* mapped = ctx.Remap(l.target.id())) l.target = Ref<GameObject>(static_cast<GameObject*>(mapped));
    if (const auto* obj = l.arg.getIf<ObjectValue>())
      if (Object* mapped = ctx.Remap(obj->id)) l.arg = ObjectValue{mapped->id()};
  }
}

}  // namespace picturn
