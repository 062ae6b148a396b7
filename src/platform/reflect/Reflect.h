/*
 * Turns a class's member pointers into a table of operations that can be called by name. The first
 * call of a type's StaticType runs BuildType, which copies the parent's table, lets Describe add
 * to it through a TypeBuilder, finishes it and enters it in the global registry. A named call
 * carries its argument as a Value; ArgTraits for the parameter's type decides whether it fits and
 * unpacks it, and a misfit is reported without the method being run.
 */
#pragma once
// Declaring a scene type: PICTURN_TYPE(Class, Parent) in the class,
// PICTURN_REGISTER(Class) in its source file, and one Describe function that
// lists its fields and operations:
//
//   void SoundManager::Describe(TypeBuilder<SoundManager>& t) {
//     t.Field("audioSource1", &SoundManager::audioSource1)
//      .Op("PlayAudio", &SoundManager::PlayAudio);
//   }
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/core/Ref.h"
#include "platform/core/Value.h"
#include "platform/reflect/TypeInfo.h"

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
  // On a refusal out is left as it was, here and in the other converters that can refuse, so the
  // result must be tested first.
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
    out = v.asIntRounded();  // a float sent to a whole-number operation: the nearest one, as before
    return true;
  }
};
template <>
struct ArgTraits<bool> {
  static constexpr ArgKind kind = ArgKind::Bool;
  // Numbers are not converted: a Value holding 1 is refused, not read as true.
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
#define PICTURN_PLAIN_ARG(T, KIND)                                  \
  template <>                                                       \
  struct ArgTraits<T> {                                             \
    static constexpr ArgKind kind = KIND;                           \
    static bool From(const Object&, const Value& v, T& out) {       \
      if (!v.is<T>()) return false;                                 \
      out = v.get<T>();                                             \
      return true;                                                  \
    }                                                               \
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

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  // A field read and written directly.
  template <class M>
  TypeBuilder& Field(const char* name, M T::*member);
  // A field set through a setter, where a change must have an effect.
  template <class M, class G>
  TypeBuilder& Property(const char* name, G (T::*getter)() const, void (T::*setter)(M));

  // An operation callable by name: no argument, or one argument.
  TypeBuilder& Op(const char* name, void (T::*method)()) {
    OpInfo op{Name(name), ArgKind::None, {}};
    // The cast is unchecked: self must be a T or derived from it. That holds when the operation
    // was looked up through the object's own type().
    op.call = [method](Object& self, const Value&) { (static_cast<T&>(self).*method)(); };
    info_.ops.push_back(std::move(op));
    return *this;
  }
  template <class P>
  TypeBuilder& Op(const char* name, void (T::*method)(P)) {
    using A = std::remove_cvref_t<P>;
    OpInfo op{Name(name), ArgTraits<A>::kind, {}};
    // name is kept as a bare pointer and read again when a bad argument is reported, so it must
    // outlive the table; a string literal does.
    op.call = [method, name](Object& self, const Value& v) {
      A arg{};
      if (!ArgTraits<A>::From(self, v, arg)) {
        OpInfo described{Name(name), ArgTraits<A>::kind, {}};
        return ReportBadArgument(self, described, v);
      }
      (static_cast<T&>(self).*method)(arg);
    };
    // A float operation also gets a direct call that needs no Value. Its lambda captures nothing,
    // so the method pointer travels as raw bytes in op.method and is copied back out at the call.
    if constexpr (std::is_same_v<A, float>) {
      using Method = void (T::*)(P);
      // The size of a member pointer depends on the compiler and the class, so it is checked
      // against the buffer here.
      static_assert(sizeof(Method) <= sizeof(op.method));
      std::memcpy(op.method, &method, sizeof(Method));
      op.callFloat = [](const OpInfo& self, Object& target, float v) {
        Method m;
        std::memcpy(&m, self.method, sizeof(Method));
        (static_cast<T&>(target).*m)(v);
      };
    }
    info_.ops.push_back(std::move(op));
    return *this;
  }

 private:
  TypeInfo& info_;
};

// One TypeInfo per class, made on first use, so it exists whichever source file's start-up code
// asks first.
template <class T>
TypeInfo& TypeStorage() {
  static TypeInfo info;
  return info;
}

template <class T>
const TypeInfo& BuildType(const char* name) {
  TypeInfo& info = TypeStorage<T>();
  info.name = name;
  info.id = Name(name);
  // Asking for the parent's StaticType builds the parent first if need be, whatever order the
  // source files start up in. These assignments replace the whole lists, so they must come before
  // Describe appends the class's own entries.
  if constexpr (!std::is_void_v<typename T::Super>) {
    const TypeInfo& parent = T::Super::StaticType();
    info.parent = &parent;
    info.fields = parent.fields;
    info.ops = parent.ops;
  }
  // Concrete components with a default constructor get a create function; for other types it is
  // left unset.
  if constexpr (std::is_base_of_v<Component, T> && !std::is_abstract_v<T> &&
                std::is_default_constructible_v<T>)
    info.create = [] { return std::unique_ptr<Component>(new T()); };
  TypeBuilder<T> builder(info);
  T::Describe(builder);
  info.Finish();
  TypeRegistry::Global().Add(info);
  return info;
}

}  // namespace picturn

// Ends in private:, so members declared after it need an access label of their own to be public.
#define PICTURN_TYPE(Class, Parent)                                     \
 public:                                                                \
  using Super = Parent;                                                 \
  static const ::picturn::TypeInfo& StaticType();                       \
  const ::picturn::TypeInfo& type() const override { return StaticType(); } \
  static void Describe(::picturn::TypeBuilder<Class>& type);            \
                                                                        \
 private:

// The static in StaticType makes BuildType run once, and the bool forces that call at start-up, so
// the type is registered before code mentions it. Class is pasted into an identifier, so it must
// be a plain name without a namespace.
#define PICTURN_REGISTER(Class)                                           \
  const ::picturn::TypeInfo& Class::StaticType() {                        \
    static const ::picturn::TypeInfo& info = ::picturn::BuildType<Class>(#Class); \
    return info;                                                          \
  }                                                                       \
  namespace {                                                             \
  [[maybe_unused]] const bool picturn_registered_##Class = (Class::StaticType(), true); \
  }
