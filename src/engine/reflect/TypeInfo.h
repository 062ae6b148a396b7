#pragma once
// What every scene type says about itself once: its name, its fields (with the
// names the scene files use), its operations callable by name. Scene loading,
// cloning, dumps, the automation runner and event bindings all read this.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/base/Name.h"
#include "engine/base/Value.h"

namespace picturn {

class Object;
class Component;
class World;
struct LoadContext;
struct DumpContext;
struct CloneContext;

// One field of a type or a record, with the operations that read it from a
// scene file, write it to a dump and copy it into a clone.
template <class Owner>
struct FieldDesc {
  std::string name;
  std::string kind;  // for messages: "float", "list of int", "reference to AudioSource"
  std::function<void(Owner&, const nlohmann::json&, LoadContext&, const std::string& pointer)> load;
  std::function<nlohmann::json(const Owner&, DumpContext&)> dump;
  std::function<void(Owner& dst, const Owner& src, CloneContext&)> copy;
};
using FieldInfo = FieldDesc<Object>;

// What an operation callable by name takes.
enum class ArgKind : uint8_t { None, Object, String, Float, Int, Bool, Vector2, Vector3, Color, Any };
const char* ArgKindName(ArgKind kind);

struct OpInfo;
class TypeInfo;
// Stops the program: a type that declares one operation twice, or hides a
// field its parent does not have, is a programming error.
[[noreturn]] void DuplicateOp(const TypeInfo& type, const char* op);
[[noreturn]] void NoFieldToHide(const TypeInfo& type, const char* field);

struct OpInfo {
  Name name;
  ArgKind arg = ArgKind::None;
  // Converts the value to the parameter and calls; a value of the wrong kind
  // is logged and the call dropped.
  std::function<void(Object&, const Value&)> call;
  // For an operation of one number: a plain call with no Value on the way,
  // which is how the tween engine delivers a float to its receivers each frame.
  using FloatCall = void (*)(const OpInfo&, Object&, float);
  FloatCall callFloat = nullptr;
  // The same for an operation of a vector2, vector3 or colour (arg says
  // which), given as its 2, 3 or 4 floats.
  using FloatsCall = void (*)(const OpInfo&, Object&, const float*);
  FloatsCall callFloats = nullptr;
  // Used when a binding or a script calls the operation without an argument.
  bool hasDefault = false;
  Value defaultArg;
  alignas(void*) unsigned char method[2 * sizeof(void*)] = {};  // the member function, for callFloat and callFloats
};

class TypeInfo {
 public:
  std::string name;
  Name id;
  const TypeInfo* parent = nullptr;
  std::function<std::unique_ptr<Component>()> create;  // empty for types a scene cannot add
  std::vector<FieldInfo> fields;                       // the parent's first, then its own
  std::vector<OpInfo> ops;                             // the parent's first, then its own

  bool IsA(const TypeInfo& other) const;
  const FieldInfo* FindField(std::string_view fieldName) const;
  // Operations of a derived type hide the parent's of the same name.
  const OpInfo* FindOp(Name opName) const {
    const auto it = opIndex_.find(opName.id());
    return it == opIndex_.end() ? nullptr : it->second;
  }

  void Finish();  // builds the look-up indexes once the lists are complete

 private:
  std::unordered_map<uint32_t, const OpInfo*> opIndex_;
  std::unordered_map<std::string_view, const FieldInfo*> fieldIndex_;
};

// Every type that has registered itself. Filled by static initialisers before
// main and never changed after, so one registry serves every World.
class TypeRegistry {
 public:
  static TypeRegistry& Global();
  void Add(const TypeInfo& type);
  const TypeInfo* Find(std::string_view name) const;
  const std::map<std::string, const TypeInfo*, std::less<>>& all() const { return types_; }

 private:
  std::map<std::string, const TypeInfo*, std::less<>> types_;
};

}  // namespace picturn
