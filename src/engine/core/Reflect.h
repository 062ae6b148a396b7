#pragma once
// Declaring a scene type: PICTURN_TYPE(Class, Parent) in the class,
// PICTURN_REGISTER(Class) in its source file, and one Describe function that
// lists its fields and operations:
//
//   void SoundManager::Describe(TypeBuilder<SoundManager>& t) {
//     t.Field("audioSource1", &SoundManager::audioSource1)
//      .Op("PlayAudio", &SoundManager::PlayAudio);
//   }
//
// Parent is the C++ base class, registered in turn: its fields and operations
// come first and are declared there once. A base that is abstract, or whose
// constructor is protected, is no type a scene can add. A specialisation of a
// class template used as a base registers under a name of its own, given in
// full with its arguments (which a class's own name can never be): the header
// declares it after the template, and one source file registers it,
//
//   PICTURN_TEMPLATE_TYPE(Settings<Motion>)                          // header
//   PICTURN_REGISTER_TEMPLATE("Settings<Motion>", Settings<Motion>)  // source
//
// after the template's Describe, defined in that source file.
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/base/Value.h"
#include "engine/reflect/TypeInfo.h"

namespace picturn {

class GameObject;
class Component;
template <class T>
class TypeBuilder;
// Nested records describe their fields with static void DescribeRecord(RecordBuilder<R>&).
template <class R>
class RecordBuilder;

// Reports a call whose argument is of the wrong kind (to the World's error log).
void ReportBadArgument(Object& self, const OpInfo& op, const Value& got);
GameObject* ResolveObjectValue(const Object& self, const Value& v);

// What an operation's parameter accepts, and how a Value becomes it.
template <class A>
struct ArgTraits;
template <>
struct ArgTraits<float> {
  static constexpr ArgKind kind = ArgKind::Float;
  static bool From(const Object&, const Value& v, float& out) {
    if (!v.isNumber()) return false;
    out = v.asFloat();
    return true;
  }
};
template <>
struct ArgTraits<int32_t> {
  static constexpr ArgKind kind = ArgKind::Int;
  static bool From(const Object&, const Value& v, int32_t& out) {
    if (!v.isNumber()) return false;
    out = v.asIntRounded();  // a float sent to a whole-number operation: the nearest one
    return true;
  }
};
template <>
struct ArgTraits<bool> {
  static constexpr ArgKind kind = ArgKind::Bool;
  static bool From(const Object&, const Value& v, bool& out) {
    if (!v.is<bool>()) return false;
    out = v.get<bool>();
    return true;
  }
};
template <>
struct ArgTraits<std::string> {
  static constexpr ArgKind kind = ArgKind::String;
  static bool From(const Object&, const Value& v, std::string& out) {
    if (!v.is<std::string>()) return false;
    out = v.get<std::string>();
    return true;
  }
};
template <>
struct ArgTraits<GameObject*> {
  static constexpr ArgKind kind = ArgKind::Object;
  static bool From(const Object& self, const Value& v, GameObject*& out) {
    if (!v.is<ObjectValue>() && !v.isNone()) return false;
    out = ResolveObjectValue(self, v);  // a reference to a destroyed object is null
    return true;
  }
};
#define PICTURN_PLAIN_ARG(T, KIND)                            \
  template <>                                                 \
  struct ArgTraits<T> {                                       \
    static constexpr ArgKind kind = KIND;                     \
    static bool From(const Object&, const Value& v, T& out) { \
      if (!v.is<T>()) return false;                           \
      out = v.get<T>();                                       \
      return true;                                            \
    }                                                         \
  };
PICTURN_PLAIN_ARG(glm::vec2, ArgKind::Vector2)
PICTURN_PLAIN_ARG(glm::vec3, ArgKind::Vector3)
PICTURN_PLAIN_ARG(Color, ArgKind::Color)
#undef PICTURN_PLAIN_ARG
template <>
struct ArgTraits<Value> {
  static constexpr ArgKind kind = ArgKind::Any;
  static bool From(const Object&, const Value& v, Value& out) {
    out = v;
    return true;
  }
};

// The parameter of an operation given as a lambda or a free function over the
// component: void(T&) or void(T&, P).
template <class F>
struct CallableArg : CallableArg<decltype(&F::operator())> {};
template <class R, class S>
struct CallableArg<R (*)(S&)> {
  using Arg = void;
};
template <class R, class S, class P>
struct CallableArg<R (*)(S&, P)> {
  using Arg = std::remove_cvref_t<P>;
};
template <class L, class R, class S>
struct CallableArg<R (L::*)(S&) const> {
  using Arg = void;
};
template <class L, class R, class S, class P>
struct CallableArg<R (L::*)(S&, P) const> {
  using Arg = std::remove_cvref_t<P>;
};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info)
      : info_(info), ownFieldsFrom_(info.fields.size()), ownOpsFrom_(info.ops.size()) {}

  // A field of the parent this type does not show: scene files, dumps,
  // clones and scripts of this type do not see it (the member stays). The
  // type may then show the member under a name of its own.
  TypeBuilder& HideField(const char* name) {
    for (size_t i = 0; i < ownFieldsFrom_; ++i)
      if (info_.fields[i].name == name) {
        info_.fields.erase(info_.fields.begin() + static_cast<std::ptrdiff_t>(i));
        --ownFieldsFrom_;
        return *this;
      }
    NoFieldToHide(info_, name);
  }

  // A field read and written directly; the member may be declared in a base class.
  template <class M, class C>
  requires std::is_base_of_v<C, T> TypeBuilder& Field(const char* name, M C::*member);
  // A field of a plain record the type holds, under a name of the type's own:
  // scene files see it as a field of the type.
  template <class M, class R, class C>
  requires std::is_base_of_v<C, T> TypeBuilder& Field(const char* name, R C::*record, M R::*member);
  // A field set through a setter, where a change must have an effect.
  template <class M, class G, class C>
  requires std::is_base_of_v<C, T> TypeBuilder& Property(const char* name, G (C::*getter)() const,
                                                         void (C::*setter)(M));

  // An operation callable by name: no argument, or one argument, a member
  // function of the type or of a base class.
  template <class C>
  requires std::is_base_of_v<C, T> TypeBuilder& Op(const char* name, void (C::*method)()) {
    return Add<void>(
        name, [method](T& self) { (self.*method)(); }, Value());
  }
  template <class C, class P>
  requires std::is_base_of_v<C, T> TypeBuilder& Op(const char* name, void (C::*method)(P)) {
    return AddMember(name, method, Value());
  }
  // The same with a default, used when a binding or a script calls it bare:
  // .Op("PlayTween", &UIAlphaTween::PlayTween, false)
  template <class C, class P, class D>
  requires std::is_base_of_v<C, T> && std::is_constructible_v<std::remove_cvref_t<P>, D> TypeBuilder& Op(
      const char* name, void (C::*method)(P), D defaultArg) {
    return AddMember(name, method, Value(std::remove_cvref_t<P>(defaultArg)));
  }
  // An operation written as a lambda or free function: void(T&) or void(T&, P).
  template <class F>
  requires(!std::is_member_function_pointer_v<F>) TypeBuilder& Op(const char* name, F fn) {
    return Add<typename CallableArg<std::decay_t<F>>::Arg>(name, std::move(fn), Value());
  }
  template <class F, class D>
  requires(!std::is_member_function_pointer_v<F>) TypeBuilder& Op(const char* name, F fn, D defaultArg) {
    using A = typename CallableArg<std::decay_t<F>>::Arg;
    static_assert(!std::is_void_v<A>, "an operation without argument takes no default");
    return Add<A>(name, std::move(fn), Value(A(defaultArg)));
  }

 private:
  template <class C, class P>
  TypeBuilder& AddMember(const char* name, void (C::*method)(P), Value defaultArg) {
    using A = std::remove_cvref_t<P>;
    Add<A>(
        name, [method](T& self, A arg) { (self.*method)(arg); }, std::move(defaultArg));
    if constexpr (std::is_same_v<A, float>) {
      // The tween engine's fast path: a plain call with no Value on the way.
      OpInfo& op = info_.ops.back();
      using Method = void (C::*)(P);
      static_assert(sizeof(Method) <= sizeof(op.method));
      std::memcpy(op.method, &method, sizeof(Method));
      op.callFloat = [](const OpInfo& self, Object& target, float v) {
        Method m;
        std::memcpy(&m, self.method, sizeof(Method));
        (static_cast<T&>(target).*m)(v);
      };
    } else if constexpr (std::is_same_v<A, glm::vec2> || std::is_same_v<A, glm::vec3> || std::is_same_v<A, Color>) {
      OpInfo& op = info_.ops.back();
      using Method = void (C::*)(P);
      static_assert(sizeof(Method) <= sizeof(op.method));
      std::memcpy(op.method, &method, sizeof(Method));
      op.callFloats = [](const OpInfo& self, Object& target, const float* v) {
        Method m;
        std::memcpy(&m, self.method, sizeof(Method));
        if constexpr (std::is_same_v<A, glm::vec2>) (static_cast<T&>(target).*m)(glm::vec2(v[0], v[1]));
        else if constexpr (std::is_same_v<A, glm::vec3>) (static_cast<T&>(target).*m)(glm::vec3(v[0], v[1], v[2]));
        else (static_cast<T&>(target).*m)(Color{v[0], v[1], v[2], v[3]});
      };
    }
    return *this;
  }

  template <class A, class F>
  TypeBuilder& Add(const char* name, F fn, Value defaultArg) {
    for (size_t i = ownOpsFrom_; i < info_.ops.size(); ++i)
      if (info_.ops[i].name == Name(name)) DuplicateOp(info_, name);
    OpInfo op;
    op.name = Name(name);
    op.hasDefault = !defaultArg.isNone();
    op.defaultArg = defaultArg;
    if constexpr (std::is_void_v<A>) {
      op.arg = ArgKind::None;
      op.call = [fn](Object& self, const Value&) { fn(static_cast<T&>(self)); };
    } else {
      op.arg = ArgTraits<A>::kind;
      op.call = [fn, name, defaultArg](Object& self, const Value& given) {
        const Value& v = given.isNone() && !defaultArg.isNone() ? defaultArg : given;
        A arg{};
        if (!ArgTraits<A>::From(self, v, arg)) {
          OpInfo described;
          described.name = Name(name);
          described.arg = ArgTraits<A>::kind;
          return ReportBadArgument(self, described, v);
        }
        fn(static_cast<T&>(self), arg);
      };
    }
    info_.ops.push_back(std::move(op));
    return *this;
  }

  TypeInfo& info_;
  size_t ownFieldsFrom_;  // the parent's fields come first
  size_t ownOpsFrom_;     // the parent's operations come first and may be hidden, not repeated
};

template <class T>
TypeInfo& TypeStorage() {
  static TypeInfo info;
  return info;
}

// The name a specialisation of a class template registers under holds its
// arguments: "Settings<Motion>".
consteval bool IsTemplateTypeName(std::string_view name) {
  const size_t open = name.find('<');
  return open != 0 && open != std::string_view::npos && name.back() == '>';
}

template <class T>
const TypeInfo& BuildType(const char* name) {
  TypeInfo& info = TypeStorage<T>();
  info.name = name;
  info.id = Name(name);
  if constexpr (!std::is_void_v<typename T::Super>) {
    const TypeInfo& parent = T::Super::StaticType();
    info.parent = &parent;
    info.fields = parent.fields;
    info.ops = parent.ops;
  }
  // Scenes add the types they can make: not an abstract base, nor one whose constructor is protected.
  if constexpr (std::is_base_of_v<Component, T> && !std::is_abstract_v<T> && std::is_default_constructible_v<T>)
    info.create = [] { return std::unique_ptr<Component>(new T()); };
  TypeBuilder<T> builder(info);
  T::Describe(builder);
  info.Finish();
  TypeRegistry::Global().Add(info);
  return info;
}

}  // namespace picturn

#define PICTURN_TYPE(Class, Parent)                                         \
 public:                                                                    \
  using Super = Parent;                                                     \
  static const ::picturn::TypeInfo& StaticType();                           \
  const ::picturn::TypeInfo& type() const override { return StaticType(); } \
  static void Describe(::picturn::TypeBuilder<Class>& type);                \
                                                                            \
 private:

#define PICTURN_REGISTER(Class)                                                         \
  const ::picturn::TypeInfo& Class::StaticType() {                                      \
    static const ::picturn::TypeInfo& info = ::picturn::BuildType<Class>(#Class);       \
    return info;                                                                        \
  }                                                                                     \
  namespace {                                                                           \
  [[maybe_unused]] const bool picturn_registered_##Class = (Class::StaticType(), true); \
  }

#define PICTURN_TEMPLATE_TYPE(...) \
  template <>                      \
  const ::picturn::TypeInfo& __VA_ARGS__::StaticType();

#define PICTURN_REGISTER_TEMPLATE(TypeName, ...)                                                              \
  static_assert(::picturn::IsTemplateTypeName(TypeName), "a template's type name holds its arguments: X<A>"); \
  template <>                                                                                                 \
  const ::picturn::TypeInfo& __VA_ARGS__::StaticType() {                                                      \
    static const ::picturn::TypeInfo& info = ::picturn::BuildType<__VA_ARGS__>(TypeName);                     \
    return info;                                                                                              \
  }                                                                                                           \
  namespace {                                                                                                 \
  [[maybe_unused]] const bool PICTURN_REGISTERED_AT(__LINE__) = (__VA_ARGS__::StaticType(), true);            \
  }
#define PICTURN_REGISTERED_AT(line) PICTURN_REGISTERED_AT_(line)
#define PICTURN_REGISTERED_AT_(line) picturn_registered_at_##line
