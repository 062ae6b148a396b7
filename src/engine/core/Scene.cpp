/*
 * Turns scene JSON into objects of a World, and objects back into JSON. A path or a text ends up
 * in LoadSceneFromJson, where a Loader walks the tree and makes the objects unstarted, gathering
 * problems in one shared LoadContext. Only after the walk and the deferred steps does the error
 * list decide: if it is empty the scene starts, otherwise its roots are destroyed. A dump is no
 * scene file: it has keys such as path, which the loader refuses, and gives children by name only.
 */
#include "engine/core/Scene.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/reflect/FieldTraits.h"

namespace picturn {
namespace {

// Far deeper than any scene needs; a file nested past it is refused, rather
// than walked by a recursion that could run out of stack.
constexpr int kMaxDepth = 64;

struct Loader {
  World& world;
  LoadContext ctx;
  std::vector<GameObject*> roots;

  explicit Loader(World& w) : world(w), ctx(w) {}

  GameObject* FindInScene(std::string_view path) const { return FindInRoots(roots, path); }

  // The context carries the current target and its pointer, so both are set before any field
  // loads. An unknown key is reported and skipped, so one pass can name several mistakes.
  void LoadFields(Object& target, const TypeInfo& type, const Json& j, const std::string& ptr) {
    ctx.owner = &target;
    ctx.ownerPointer = ptr;
    for (const auto& [key, value] : j.items()) {
      if (key == "type") continue;
      const FieldInfo* f = type.FindField(key);
      if (!f) {
        ctx.Error(ptr + "/" + key, "the type " + type.name + " has no field " + key);
        continue;
      }
      f->load(target, value, ctx, ptr + "/" + key);
    }
  }

  // Goes depth first: the object, its transform, its components, then its children, whose parent
  // therefore exists already. Roots come in at depth 1, so 64 levels load and a 65th is refused. A
  // subtree is left out when it is too deep, no JSON object or lacks a string name; other problems
  // are recorded and the walk goes on, since a single error undoes the load anyway.
  void LoadObject(const Json& j, GameObject* parent, const std::string& ptr, int depth = 1) {
    if (depth > kMaxDepth) return ctx.Error(ptr, "objects nest deeper than " + std::to_string(kMaxDepth) + " levels");
    if (!j.is_object()) return ctx.Error(ptr, Expected("an object", j));
    for (const auto& [key, value] : j.items())
      if (key != "name" && key != "active" && key != "transform" && key != "components" && key != "children")
        ctx.Error(ptr + "/" + key, "a scene object has name, active, transform, components and children");
    if (!j.contains("name") || !j["name"].is_string()) return ctx.Error(ptr + "/name", "expected the object's name");
    const std::string name = j["name"].get<std::string>();
    // Paths are split at each /, so an object named A/B could not be found: the lookup would
    // search for A, then for B below it.
    if (name.empty() || name.find('/') != std::string::npos)
      ctx.Error(ptr + "/name", "a name must not be empty nor hold a /");
    bool active = true;
    if (j.contains("active")) {
      if (j["active"].is_boolean()) active = j["active"].get<bool>();
      else ctx.Error(ptr + "/active", Expected("a bool", j["active"]));
    }

    // The kind of transform must be settled before CreateUnstarted, which takes it as an argument;
    // a missing or unusable type leaves the plain Transform.
    const TypeInfo* transformType = &Transform::StaticType();
    const Json* transform = j.contains("transform") ? &j["transform"] : nullptr;
    if (transform) {
      if (!transform->is_object()) {
        ctx.Error(ptr + "/transform", Expected("an object", *transform));
        transform = nullptr;
      } else if (transform->contains("type")) {
        const Json& t = (*transform)["type"];
        const TypeInfo* found = t.is_string() ? TypeRegistry::Global().Find(t.get<std::string>()) : nullptr;
        if (!found || !found->IsA(Transform::StaticType()))
          ctx.Error(ptr + "/transform/type", "expected Transform or a kind of transform such as RectTransform");
        else transformType = found;
      }
    }

    GameObject* g = world.CreateUnstarted(name, parent, transformType, active);
    if (!parent) roots.push_back(g);
    if (transform) LoadFields(g->transform(), *transformType, *transform, ptr + "/transform");

    if (j.contains("components")) {
      const Json& comps = j["components"];
      if (!comps.is_array()) ctx.Error(ptr + "/components", Expected("an array", comps));
      else
        for (size_t i = 0; i < comps.size(); ++i) {
          const std::string at = ptr + "/components/" + std::to_string(i);
          const Json& c = comps[i];
          if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            ctx.Error(at, "expected a component object with its \"type\"");
            continue;
          }
          const std::string typeName = c["type"].get<std::string>();
          const TypeInfo* type = TypeRegistry::Global().Find(typeName);
          // A registered type can lack create, as an abstract base does, and is then refused like
          // an unknown one.
          if (!type || !type->create) {
            ctx.Error(at + "/type", "no component type named " + typeName);
            continue;
          }
          if (type->IsA(Transform::StaticType())) {
            ctx.Error(at + "/type", "the transform goes under \"transform\", not among the components");
            continue;
          }
          if (Component* made = world.AddUnstarted(*g, *type)) LoadFields(*made, *type, c, at);
        }
    }
    if (j.contains("children")) {
      const Json& kids = j["children"];
      if (!kids.is_array()) ctx.Error(ptr + "/children", Expected("an array", kids));
      else
        for (size_t i = 0; i < kids.size(); ++i)
          LoadObject(kids[i], g, ptr + "/children/" + std::to_string(i), depth + 1);
    }
  }
};

}  // namespace

SceneLoadResult LoadSceneFromText(World& world, std::string_view text, const std::string& fileName) {
  SceneLoadResult result;
  Json doc;
  try {
    doc = Json::parse(text);
  } catch (const Json::exception& e) {  // not JSON, or a number too large for any field
    // No World call has been made yet, so there is nothing to undo.
    result.errors.push_back(fileName + ": not JSON: " + e.what());
    return result;
  }
  return LoadSceneFromJson(world, doc, fileName);
}

SceneLoadResult LoadSceneFromJson(World& world, const Json& doc, const std::string& fileName) {
  SceneLoadResult result;
  Loader loader(world);
  loader.ctx.file = fileName;
  // Paths are looked up among the roots of this load alone, so an object of the same path already
  // in the World is not matched.
  loader.ctx.findObject = [&loader](std::string_view path) { return loader.FindInScene(path); };

  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
    loader.ctx.Error("", "expected an object with an \"objects\" array");
  } else {
    for (const auto& [key, value] : doc.items())
      if (key != "objects" && key != "name") loader.ctx.Error("/" + key, "a scene has only name and objects");
    const Json& objects = doc.at("objects");
    for (size_t i = 0; i < objects.size(); ++i) loader.LoadObject(objects[i], nullptr, "/objects/" + std::to_string(i));
    // Runs after the whole loop, when a path can reach objects that stand later in the file, and
    // before the error check, so problems recorded here also fail the load.
    loader.ctx.RunDeferred();
  }

  if (!loader.ctx.errors.empty()) {
    // Nothing half-way: the objects made so far go without any lifecycle step.
    for (GameObject* r : loader.roots) world.DestroyImmediate(r);
    world.EndFrame();
    result.errors = std::move(loader.ctx.errors);
    return result;
  }
  world.StartObjects(loader.roots);
  result.ok = true;
  // Starting runs component code that may destroy objects, so a successful load can return fewer
  // roots than the file lists.
  for (GameObject* r : loader.roots)
    if (r->alive()) result.roots.push_back(r);
  return result;
}

SceneLoadResult LoadScene(World& world, const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    SceneLoadResult result;
    result.errors.push_back(file.string() + ": the scene file cannot be read");
    return result;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return LoadSceneFromText(world, text.str(), file.string());
}

Json DumpFields(World& world, const Object& object) {
  DumpContext ctx(world);
  Json fields = Json::object();
  // The list already holds the parent type's fields, copied when the type was built, so no walk up
  // the parents is needed.
  for (const FieldInfo& f : object.type().fields) fields[f.name] = f.dump(object, ctx);
  return fields;
}

Json DumpObject(World& world, const GameObject& object) {
  Json o;
  o["name"] = object.name();
  o["path"] = object.Path();
  o["activeSelf"] = object.activeSelf();
  o["activeInHierarchy"] = object.activeInHierarchy();
  const Transform& t = object.transform();
  Json transform = DumpFields(world, t);
  // Set after the reflected fields, so this key and the two below replace any field of the same
  // name.
  transform["type"] = t.type().name;
  const glm::vec3 p = t.position();
  transform["position"] = {p.x, p.y, p.z};
  transform["worldAngle"] = t.eulerAngles().z;
  o["transform"] = std::move(transform);
  Json comps = Json::array();
  // Component 0 is the transform, dumped above. Destroyed components still in the list are
  // skipped, so a place in the array does not tell the component's index.
  for (size_t i = 1; i < object.componentCount(); ++i) {
    const Component* c = object.component(i);
    if (!c->alive()) continue;
    Json cj = DumpFields(world, *c);
    cj["type"] = c->type().name;
    comps.push_back(std::move(cj));
  }
  o["components"] = std::move(comps);
  Json kids = Json::array();
  for (size_t i = 0; i < object.childCount(); ++i) kids.push_back(object.child(i)->name());
  o["children"] = std::move(kids);
  return o;
}

}  // namespace picturn
