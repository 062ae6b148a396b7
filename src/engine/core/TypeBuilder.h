/*
 * Turns a member, or a getter and setter pair, into a FieldInfo whose load, dump and copy
 * functions work on a plain Object. Each function captures the member pointers, casts the object
 * back to T and leaves the value itself to FieldTraits. Entries are appended in the order they are
 * described, and cloning in World copies them in that order.
 */
#pragma once
// The field half of TypeBuilder: included by the source files that describe types.
#include "engine/core/Reflect.h"
#include "engine/core/SceneFieldTraits.h"
#include "engine/reflect/FieldTraits.h"

namespace picturn {

template <class T>
template <class M, class C>
requires std::is_base_of_v<C, T> TypeBuilder<T>
&TypeBuilder<T>::Field(const char* name, M C::*member) {
  // The casts in these functions are unchecked, so a field may only be used on an object that
  // really is a T. Load writes straight into the member, without the error check Property makes.
  FieldInfo f;
  f.name = name;
  f.kind = FieldTraits<M>::Kind();
  f.load = [member](Object& o, const Json& j, LoadContext& ctx, const std::string& ptr) {
    FieldTraits<M>::Load(static_cast<T&>(o).*member, j, ctx, ptr);
  };
  f.dump = [member](const Object& o, DumpContext& ctx) {
    return FieldTraits<M>::Dump(static_cast<const T&>(o).*member, ctx);
  };
  f.copy = [member](Object& d, const Object& s, CloneContext& ctx) {
    FieldTraits<M>::Copy(static_cast<T&>(d).*member, static_cast<const T&>(s).*member, ctx);
  };
  info_.fields.push_back(std::move(f));
  return *this;
}

template <class T>
template <class M, class R, class C>
requires std::is_base_of_v<C, T> TypeBuilder<T>
&TypeBuilder<T>::Field(const char* name, R C::*record, M R::*member) {
  // Reaches a member of a record held inside the object, so that it appears as a field of the
  // object itself.
  FieldInfo f;
  f.name = name;
  f.kind = FieldTraits<M>::Kind();
  f.load = [record, member](Object& o, const Json& j, LoadContext& ctx, const std::string& ptr) {
    FieldTraits<M>::Load(static_cast<T&>(o).*record.*member, j, ctx, ptr);
  };
  f.dump = [record, member](const Object& o, DumpContext& ctx) {
    return FieldTraits<M>::Dump(static_cast<const T&>(o).*record.*member, ctx);
  };
  f.copy = [record, member](Object& d, const Object& s, CloneContext& ctx) {
    FieldTraits<M>::Copy(static_cast<T&>(d).*record.*member, static_cast<const T&>(s).*record.*member, ctx);
  };
  info_.fields.push_back(std::move(f));
  return *this;
}

template <class T>
template <class M, class G, class C>
requires std::is_base_of_v<C, T> TypeBuilder<T>
&TypeBuilder<T>::Property(const char* name, G (C::*getter)() const, void (C::*setter)(M)) {
  using V = std::remove_cvref_t<M>;
  // Works on a local value, because the setter has to see the finished result once.
  FieldInfo f;
  f.name = name;
  f.kind = FieldTraits<V>::Kind();
  f.load = [getter, setter](Object& o, const Json& j, LoadContext& ctx, const std::string& ptr) {
    T& self = static_cast<T&>(o);
    // Starts from the current value, so whatever the loader leaves untouched keeps its present
    // setting.
    V value = (self.*getter)();
    const size_t before = ctx.errors.size();
    FieldTraits<V>::Load(value, j, ctx, ptr);
    // If loading added an error, the setter is not called and the object keeps its old value.
    if (ctx.errors.size() == before) (self.*setter)(value);
  };
  f.dump = [getter](const Object& o, DumpContext& ctx) {
    return FieldTraits<V>::Dump((static_cast<const T&>(o).*getter)(), ctx);
  };
  f.copy = [getter, setter](Object& d, const Object& s, CloneContext& ctx) {
    V value = (static_cast<T&>(d).*getter)();
    FieldTraits<V>::Copy(value, (static_cast<const T&>(s).*getter)(), ctx);
    (static_cast<T&>(d).*setter)(value);
  };
  info_.fields.push_back(std::move(f));
  return *this;
}

}  // namespace picturn
