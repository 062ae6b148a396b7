#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Name.h"
#include "engine/base/Object.h"
#include "engine/base/Value.h"
#include "engine/core/Component.h"

namespace picturn {

class Transform;

// A node of the scene: a name, an active flag, a parent and ordered children,
// a transform and its components.
class GameObject final : public Object {
 public:
  using Super = void;
  static const TypeInfo& StaticType();
  const TypeInfo& type() const override { return StaticType(); }
  static void Describe(TypeBuilder<GameObject>& type);

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);

  Transform& transform() const { return *transform_; }

  GameObject* parent() const { return parent_; }
  size_t childCount() const { return children_.size(); }
  GameObject* child(size_t i) const { return children_[i].get(); }
  // Moves this object under a new parent (null: a root), as its last child.
  void SetParent(GameObject* newParent, bool keepWorldPosition = false);
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();

  // Finds a descendant by a path of names ("Menu/ButtonRing").
  GameObject* Find(std::string_view path) const;
  // The path of names from the scene root ("Canvas/Menu/ButtonRing").
  std::string Path() const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInParent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponents() const;
  Component* GetComponent(const TypeInfo& type) const;
  Component* GetComponentInParent(const TypeInfo& type) const;
  Component* GetComponentInChildren(const TypeInfo& type, bool includeInactive = false) const;

  size_t componentCount() const { return components_.size(); }
  Component* component(size_t i) const { return components_[i].get(); }

  // Adds a component; it is created (Awake) at once and activated if its object is.
  template <class T>
  T* AddComponent();
  Component* AddComponent(const TypeInfo& type);

  // Calls the operation of that name on every component that has one; silently
  // nothing when none has.
  void SendMessage(Name method, const Value& argument = {}) const;
  void SendMessage(std::string_view method, const Value& argument = {}) const { SendMessage(Name(method), argument); }

  bool keptAcrossLoads() const { return keep_; }

 private:
  friend class World;
  std::string name_;
  bool activeSelf_ = true;
  bool keep_ = false;
  bool destroying_ = false;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;  // the transform is the first
  Transform* transform_ = nullptr;
};

// Finds an object by a path whose first name is one of the roots
// ("Canvas/Menu/ButtonRing"); roots holds pointers or owning pointers.
template <class Roots>
GameObject* FindInRoots(const Roots& roots, std::string_view path) {
  if (path.empty()) return nullptr;
  const size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (const auto& root : roots) {
    if (root->name() != head) continue;
    if (slash == std::string_view::npos) return &*root;
    if (GameObject* found = root->Find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}

template <class T>
T* GameObject::GetComponent() const {
  return static_cast<T*>(GetComponent(T::StaticType()));
}
template <class T>
T* GameObject::GetComponentInParent() const {
  return static_cast<T*>(GetComponentInParent(T::StaticType()));
}
template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  return static_cast<T*>(GetComponentInChildren(T::StaticType(), includeInactive));
}
template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (c->alive() && c->type().IsA(T::StaticType())) out.push_back(static_cast<T*>(c.get()));
  return out;
}
template <class T>
T* GameObject::AddComponent() {
  return static_cast<T*>(AddComponent(T::StaticType()));
}

}  // namespace picturn
