/*
 * Keeps a scene object's place in the tree, its active state and its components. Parents own their
 * children through unique_ptr, while the World holds the roots, so a change of parent goes through
 * the World. Changes of activity or parent end in RefreshActivation, and lookups walk the parent,
 * child and component lists directly. Messages reach components by handle, since a receiver may
 * change those lists.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"

namespace picturn {

const TypeInfo& GameObject::StaticType() {
  static const TypeInfo& info = BuildType<GameObject>("GameObject");
  return info;
}
namespace {
// Builds the type description during static initialisation instead of at the first call to
// StaticType.
[[maybe_unused]] const bool registered = (GameObject::StaticType(), true);
}

void GameObject::Describe(TypeBuilder<GameObject>& t) {
  t.Property("activeSelf", &GameObject::activeSelf, &GameObject::SetActive)
      .Op("SetActive", &GameObject::SetActive)
      .Op("SetAsLastSibling", &GameObject::SetAsLastSibling);
}

bool GameObject::activeInHierarchy() const {
  for (const GameObject* g = this; g; g = g->parent_)
    if (!g->activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active || !alive()) return;
  activeSelf_ = active;
  world().RefreshActivation(*this);
}

void GameObject::SetParent(GameObject* newParent, bool keepWorldPosition) {
  if (!alive() || newParent == parent_) return;
  // Walks up from the new parent, starting with the parent itself, so that neither this object nor
  // one of its descendants is accepted; either would close the tree into a loop.
  for (const GameObject* p = newParent; p; p = p->parent_) {
    if (p == this) {
      world().log().Errorf("{} cannot become a child of its own descendant {}", Path(), newParent->Path());
      return;
    }
  }
  // Read before the move, because afterwards the position would be worked out from the new parent.
  const glm::vec3 worldPosition = transform_->position();
  world().ReparentRoot(*this, newParent);
  transform_->MarkDirty();
  if (keepWorldPosition) transform_->SetPosition(worldPosition);
  // The new ancestors may differ in activity, so the running state below is brought up to date
  // even though activeSelf_ is unchanged.
  world().RefreshActivation(*this);
}

int GameObject::GetSiblingIndex() const {
  const World& w = world();
  if (parent_) {
    for (size_t i = 0; i < parent_->children_.size(); ++i)
      if (parent_->children_[i].get() == this) return static_cast<int>(i);
  } else {
    for (size_t i = 0; i < w.rootCount(); ++i)
      if (w.root(i) == this) return static_cast<int>(i);
  }
  return -1;
}

void GameObject::SetSiblingIndex(int index) {
  if (!parent_) return;  // root order is file order
  auto& list = parent_->children_;
  const int from = GetSiblingIndex();
  if (from < 0) return;
  // Ownership is taken out of the list before the erase, which would otherwise destroy this
  // object.
  std::unique_ptr<GameObject> me = std::move(list[from]);
  list.erase(list.begin() + from);
  // The index counts places after the removal: in A, B, C, moving A to 1 gives B, A, C. Negative
  // values go to the front and large ones to the end, which SetAsLastSibling relies on.
  const size_t to = std::min<size_t>(index < 0 ? 0 : static_cast<size_t>(index), list.size());
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(to), std::move(me));
}

void GameObject::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void GameObject::SetAsFirstSibling() { SetSiblingIndex(0); }

// Follows child names separated by slashes, inactive children included; an empty path gives this
// object. Only the first child of a given name is entered, so with two children called "a", "a/b"
// fails if just the second has a "b".
GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* g = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (const auto& c : g->children_)
      if (c->name_ == head) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    g = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<GameObject*>(g);
}

std::string GameObject::Path() const {
  std::string path = name_;
  for (const GameObject* p = parent_; p; p = p->parent_) path = p->name_ + "/" + path;
  return path;
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
  for (const auto& c : components_)
    if (c->alive() && c->type().IsA(type)) return c.get();
  return nullptr;
}

Component* GameObject::GetComponentInParent(const TypeInfo& type) const {
  for (const GameObject* g = this; g; g = g->parent_)
    if (Component* c = g->GetComponent(type)) return c;
  return nullptr;
}

// Searches depth first, this object before its children. With inactive objects left out, an
// inactive ancestor ends the search at once, and below that each child's own flag is enough to
// skip its whole branch.
Component* GameObject::GetComponentInChildren(const TypeInfo& type, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (Component* c = GetComponent(type)) return c;
  for (const auto& child : children_)
    if (includeInactive || child->activeSelf_)
      if (Component* c = child->GetComponentInChildren(type, includeInactive)) return c;
  return nullptr;
}

Component* GameObject::AddComponent(const TypeInfo& type) {
  if (!alive()) return nullptr;
  // The component is attached before it is awakened, so its Awake can already find it on this
  // object.
  Component* c = world().AddUnstarted(*this, type);
  if (c) world().AwakeAndEnable(*c);
  return c;
}

void GameObject::SendMessage(Name method, const Value& argument) const {
  // Handles taken first: a receiver may add or destroy components. Kept on
  // the stack for the usual handful of components, so delivery allocates nothing.
  constexpr size_t kOnStack = 16;
  const size_t count = components_.size();
  ObjectId onStack[kOnStack];
  std::vector<ObjectId> onHeap;
  ObjectId* ids = onStack;
  if (count > kOnStack) {
    onHeap.resize(count);
    ids = onHeap.data();
  }
  for (size_t i = 0; i < count; ++i) ids[i] = components_[i]->id();
  World& w = world();
  for (size_t i = 0; i < count; ++i) {
    // Resolved just before each call, so a component destroyed by an earlier receiver is skipped.
    // One added during delivery is not among the handles and does not get this message.
    Component* c = w.Resolve<Component>(ids[i]);
    if (!c) continue;
    if (const OpInfo* op = c->type().FindOp(method)) op->call(*c, argument);
  }
}

}  // namespace picturn
