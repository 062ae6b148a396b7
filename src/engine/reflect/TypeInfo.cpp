/*
 * Gives a type's description its look-ups by name and keeps one process-wide table of such
 * descriptions. Finish turns a type's completed field and operation lists into indexes, which
 * FindField and FindOp then read; before it runs both find nothing. Contradictory declarations
 * print a line to stderr and abort, while a look-up that misses returns null.
 */
#include "engine/reflect/TypeInfo.h"

#include <cstdio>
#include <cstdlib>

namespace picturn {

const char* ArgKindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::None: return "no argument";
    case ArgKind::Object: return "a scene object";
    case ArgKind::String: return "a string";
    case ArgKind::Float: return "a number";
    case ArgKind::Int: return "a whole number";
    case ArgKind::Bool: return "a bool";
    case ArgKind::Vector2: return "a vector2";
    case ArgKind::Vector3: return "a vector3";
    case ArgKind::Color: return "a colour";
    case ArgKind::Any: return "any value";
  }
  return "?";
}

void DuplicateOp(const TypeInfo& type, const char* op) {
  std::fprintf(stderr, "type %s declares the operation %s twice\n", type.name.c_str(), op);
  std::abort();
}

void NoFieldToHide(const TypeInfo& type, const char* field) {
  std::fprintf(stderr, "type %s hides the field %s, which its parent does not have\n", type.name.c_str(), field);
  std::abort();
}

// Compares addresses along the parent chain, so a type counts as its own kind and must have a
// single TypeInfo object.
bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->parent)
    if (t == &other) return true;
  return false;
}

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
  const auto it = fieldIndex_.find(fieldName);
  return it == fieldIndex_.end() ? nullptr : it->second;
}

// The indexes point into ops and fields, and the field keys view the names' own characters, so
// growing either list afterwards makes another Finish necessary.
void TypeInfo::Finish() {
  opIndex_.clear();
  fieldIndex_.clear();
  for (const OpInfo& op : ops) opIndex_[op.name.id()] = &op;  // later (derived) wins
  for (const FieldInfo& f : fields) {
    // emplace keeps the first entry, so a parent's field still listed under the same name aborts
    // here, where a repeated operation would replace it.
    if (!fieldIndex_.emplace(f.name, &f).second) {
      std::fprintf(stderr, "type %s declares the field %s twice\n", name.c_str(), f.name.c_str());
      std::abort();
    }
  }
}

TypeRegistry& TypeRegistry::Global() {
  static TypeRegistry registry;
  return registry;
}

void TypeRegistry::Add(const TypeInfo& type) {
  if (!types_.emplace(type.name, &type).second) {
    std::fprintf(stderr, "two types are registered under the name %s\n", type.name.c_str());
    std::abort();
  }
}

const TypeInfo* TypeRegistry::Find(std::string_view typeName) const {
  const auto it = types_.find(typeName);
  return it == types_.end() ? nullptr : it->second;
}

}  // namespace picturn
