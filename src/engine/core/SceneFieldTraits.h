#pragma once
// The field kinds that name things of a running scene: references to scene
// objects and components (by path from the scene root), assets (by resource
// path), assets loaded on first use, and bindable events. The plain kinds are
// in engine/reflect/FieldTraits.h.
#include <memory>
#include <string>
#include <type_traits>

#include "engine/base/Asset.h"
#include "engine/base/AssetRef.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/reflect/FieldTraits.h"

namespace picturn {

// References to scene objects and components: the path of the object from the
// scene root, or null. A component reference finds the component of the
// field's type on that object.
GameObject* ResolveReferencePath(LoadContext& ctx, const std::string& path, const std::string& ptr);
Json DumpReference(const Object* target);
template <class T>
struct FieldTraits<Ref<T>> {
  static std::string Kind() {
    if constexpr (std::is_same_v<T, GameObject>) return "a scene object path or null";
    else return "a path to an object with the component, or null";  // the type may still be registering
  }
  static void Load(Ref<T>& out, const Json& j, LoadContext& ctx, const std::string& ptr) {
    if (j.is_null()) {
      out.reset();
      return;
    }
    if (!j.is_string()) return ctx.Error(ptr, Expected(Kind(), j));
    ctx.deferred.push_back([&out, &ctx, path = j.get<std::string>(), ptr] {
      GameObject* object = ResolveReferencePath(ctx, path, ptr);
      if (!object) return;
      if constexpr (std::is_same_v<T, GameObject>) {
        out = Ref<T>(object);
      } else {
        Component* c = object->GetComponent(T::StaticType());
        if (!c) return ctx.Error(ptr, "the object " + path + " has no " + T::StaticType().name);
        out = Ref<T>(static_cast<T*>(c));
      }
    });
  }
  static Json Dump(const Ref<T>& v, DumpContext&) { return DumpReference(v.get()); }
  static void Copy(Ref<T>& dst, const Ref<T>& src, CloneContext& ctx) {
    if (Object* mapped = ctx.Remap(src.id())) dst = Ref<T>(static_cast<T*>(mapped));
    else dst = src;
  }
};

// Assets: the resource path without extension, or null.
template <class A>
struct FieldTraits<std::shared_ptr<A>, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
  static std::string Kind() { return "a resource path (" + A::Kind().name + ") or null"; }
  static void Load(std::shared_ptr<A>& out, const Json& j, LoadContext& ctx, const std::string& ptr) {
    if (j.is_null()) {
      out.reset();
      return;
    }
    if (!j.is_string()) return ctx.Error(ptr, Expected(Kind(), j));
    out = std::dynamic_pointer_cast<A>(ctx.world.resources().Load(A::Kind(), j.get<std::string>()));
  }
  static Json Dump(const std::shared_ptr<A>& v, DumpContext&) {
    if (!v) return nullptr;
    return v->path().empty() ? Json("(made in code)") : Json(v->path());
  }
  static void Copy(std::shared_ptr<A>& dst, const std::shared_ptr<A>& src, CloneContext&) { dst = src; }
};

// Assets loaded on first use: the same text as a plain asset field; only the
// file's presence is checked when the scene loads.
template <class A>
struct FieldTraits<AssetRef<A>> {
  static std::string Kind() { return "a resource path (" + A::Kind().name + ") or null"; }
  static void Load(AssetRef<A>& out, const Json& j, LoadContext& ctx, const std::string& ptr) {
    if (j.is_null()) {
      out.reset();
      return;
    }
    if (!j.is_string()) return ctx.Error(ptr, Expected(Kind(), j));
    const std::string path = j.get<std::string>();
    if (ctx.world.resources().Check(A::Kind(), path)) out = AssetRef<A>(ctx.world.resources(), path);
    else out.reset();  // logged; left empty, as a missing asset is
  }
  static Json Dump(const AssetRef<A>& v, DumpContext&) {
    if (!v) return nullptr;
    return v.path().empty() ? Json("(made in code)") : Json(v.path());
  }
  static void Copy(AssetRef<A>& dst, const AssetRef<A>& src, CloneContext&) { dst = src; }
};

// Bindable events: a list of listeners
// {"target": path, "op": "Type.Operation" or "Operation", "arg": value} or
// {"target": path, "op": ..., "object": path} for a scene-object argument.
template <>
struct FieldTraits<Event> {
  static std::string Kind() { return "a list of listeners"; }
  static void Load(Event& out, const Json& j, LoadContext& ctx, const std::string& ptr);
  static Json Dump(const Event& v, DumpContext& ctx);
  static void Copy(Event& dst, const Event& src, CloneContext& ctx);
};

}  // namespace picturn
