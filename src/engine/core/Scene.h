#pragma once
// Scene files: JSON, read whole or not at all. Every problem is reported with
// the file, the JSON pointer and what was expected.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace picturn {

class World;
class GameObject;
class Object;

struct [[nodiscard]] SceneLoadResult {
  bool ok = false;
  std::vector<std::string> errors;  // "file: /objects/0/components/1/volume: expected a number, got a string"
  std::vector<GameObject*> roots;   // the scene's root objects, in file order
  explicit operator bool() const { return ok; }
};

// Loads the scene into the World beside what is there; creation steps run for
// every component in file order, then activation steps for the active ones.
SceneLoadResult LoadScene(World& world, const std::filesystem::path& file);
SceneLoadResult LoadSceneFromText(World& world, std::string_view text, const std::string& fileName);
// The same from a document already parsed (a caller that looked into it first).
SceneLoadResult LoadSceneFromJson(World& world, const nlohmann::json& doc, const std::string& fileName);

// One object as JSON: name, active flags, transform (with its world angle and,
// for UI elements, the rectangle), every component's reflected fields.
nlohmann::json DumpObject(World& world, const GameObject& object);
nlohmann::json DumpFields(World& world, const Object& object);

}  // namespace picturn
