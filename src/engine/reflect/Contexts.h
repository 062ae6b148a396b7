#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/ObjectId.h"

namespace picturn {

class World;
class GameObject;
class Object;

// State of one read of field values: from a scene file, or from a runner `set`.
struct LoadContext {
  explicit LoadContext(World& w) : world(w) {}
  World& world;
  std::string file;
  std::vector<std::string> errors;
  // Finds the object a reference path names.
  std::function<GameObject*(std::string_view path)> findObject;
  // The object whose fields are being read, and where in the file they are.
  Object* owner = nullptr;
  std::string ownerPointer;
  // Reference resolutions, run once every object of the file exists.
  std::vector<std::function<void()>> deferred;

  void Error(const std::string& pointer, const std::string& message);
  void RunDeferred();
};

struct DumpContext {
  explicit DumpContext(World& w) : world(w) {}
  World& world;
};

// Maps each object of a cloned subtree to its copy.
struct CloneContext {
  std::unordered_map<uint64_t, Object*> map;
  Object* Remap(ObjectId id) const {
    const auto it = map.find(id.packed());
    return it == map.end() ? nullptr : it->second;
  }
};

}  // namespace picturn
