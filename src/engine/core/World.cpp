/*
 * Owns the tree of scene objects and carries them from creation through waking, starting, updating
 * and rendering to destruction. Objects and components are registered in slots and referred to by
 * ids, which are resolved again before use because a callback may destroy anything. Creation links
 * an object in without running its code; StartObjects or AwakeAndEnable then wakes it, and
 * RefreshRunning switches it on and off. Destroyed objects lose their id at once, but their memory
 * waits in graveyard_ until EndFrame, so a method that destroys its own object can still return.
 */
#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Render.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Contexts.h"

namespace picturn {

namespace {

// Parents come before their children. Ids are collected rather than pointers, so the list can
// outlive the objects in it.
void PreOrder(GameObject& root, std::vector<ObjectId>& out) {
  out.push_back(root.id());
  for (size_t i = 0; i < root.childCount(); ++i) PreOrder(*root.child(i), out);
}

std::vector<ObjectId> ComponentIds(const GameObject& g) {
  std::vector<ObjectId> ids;
  ids.reserve(g.componentCount());
  for (size_t i = 0; i < g.componentCount(); ++i)
    if (g.component(i)->alive()) ids.push_back(g.component(i)->id());
  return ids;
}

}  // namespace

// The log is made before the preferences and resources, which are handed a reference to it. A seed
// of 0 counts as not given, and one is mixed from the tick count and this world's address.
World::World(WorldOptions options)
    : options_(std::move(options)),
      time_(options_.fixedClock),
      log_(std::make_unique<Log>()),
      random_(options_.seed ? options_.seed
                            : static_cast<uint64_t>(Time().TickCount()) ^ 0x9e3779b97f4a7c15ull ^
                                  reinterpret_cast<uintptr_t>(this)) {
  log_->SetConsole(options_.logToConsole);
  log_->SetCapture(options_.captureLog);
  prefs_ = std::make_unique<Prefs>(options_.prefsFile, *log_);
  resources_ = std::make_unique<Resources>(
      *log_, options_.assetsRoot, [this](const AssetKind& kind, const std::filesystem::path& file, std::string& error) {
        return kind.load(*this, file, error);
      });
  application_ = std::make_unique<Application>(*log_);
}

// Objects go first, while resources and services still exist for their OnDisable and OnDestroy to
// use.
World::~World() {
  tearingDown_ = true;
  while (!roots_.empty()) DestroyObjectNow(*roots_.back());
  graveyard_.clear();
  for (auto& action : teardown_) action();
  resources_->UnloadAll();
  while (!serviceOrder_.empty()) serviceOrder_.pop_back();  // the newest first
  services_.clear();
}

// ---- handles

void World::Register(Object& object) {
  // Freed slots are used again before the table grows.
  uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back({nullptr, 1});
  }
  Slot& s = slots_[index];
  s.object = &object;
  object.world_ = this;
  object.id_ = {index, s.generation};
}

void World::Unregister(Object& object) {
  if (!object.alive()) return;
  Slot& s = slots_[object.id_.index];
  s.object = nullptr;
  // A new generation sets the next occupant apart from old ids: if slot 5 was handed out as {5,
  // 1}, it is handed out next as {5, 2}. On wrapping round, 0 is skipped.
  if (++s.generation == 0) s.generation = 1;
  freeSlots_.push_back(object.id_.index);
  object.id_ = {};
}

// ---- creation

GameObject* World::NewObject(std::string name, GameObject* parent, const TypeInfo* transformType, bool active) {
  // Links the object into the tree and gives it a transform, but calls none of its steps. The
  // transform is added first and so is component 0, which CloneInto relies on.
  auto owned = std::make_unique<GameObject>();
  GameObject* g = owned.get();
  g->name_ = std::move(name);
  g->activeSelf_ = active;
  Register(*g);
  g->parent_ = parent;
  if (parent) parent->children_.push_back(std::move(owned));
  else roots_.push_back(std::move(owned));

  const TypeInfo& tt = transformType ? *transformType : Transform::StaticType();
  // A requested type that does not derive from Transform is replaced by the plain one, as the cast
  // below is unchecked.
  Component* t = AddUnstarted(*g, tt.IsA(Transform::StaticType()) ? tt : Transform::StaticType());
  g->transform_ = static_cast<Transform*>(t);
  g->transform_->SetParentTransform(parent ? parent->transform_ : nullptr);
  return g;
}

GameObject* World::CreateUnstarted(std::string name, GameObject* parent, const TypeInfo* transformType, bool active) {
  return NewObject(std::move(name), parent, transformType, active);
}

// Gives null, with an error logged, for a type that has no create function. The order in which ids
// join components_ is the order in which Start and Update later run.
Component* World::AddUnstarted(GameObject& object, const TypeInfo& type) {
  if (!type.create) {
    log_->Errorf("the type {} cannot be added to a scene object", type.name);
    return nullptr;
  }
  std::unique_ptr<Component> c = type.create();
  Component* raw = c.get();
  Register(*raw);
  raw->owner_ = &object;
  object.components_.push_back(std::move(c));
  components_.push_back(raw->id());
  return raw;
}

// Unlike CreateUnstarted, this wakes and enables the transform before returning.
GameObject* World::CreateGameObject(std::string name, GameObject* parent, const TypeInfo* transformType) {
  GameObject* g = NewObject(std::move(name), parent, transformType, true);
  AwakeAndEnable(g->transform());
  return g;
}

// Two passes, so that every component in the trees has had Awake before the first OnEnable and may
// rely on its neighbours being set up. Awake also runs on inactive objects; only the second pass
// looks at activity.
void World::StartObjects(const std::vector<GameObject*>& roots) {
  std::vector<ObjectId> objects;
  for (GameObject* r : roots)
    if (r && r->alive()) PreOrder(*r, objects);
  for (ObjectId oid : objects) {
    GameObject* g = Resolve<GameObject>(oid);
    if (!g) continue;
    for (ObjectId cid : ComponentIds(*g)) {
      Component* c = Resolve<Component>(cid);
      if (c && !c->awoken_ && !c->pendingDestroy_) {
        // Set before the call, so that a nested start cannot wake the component twice.
        c->awoken_ = true;
        c->Awake();
      }
    }
  }
  for (ObjectId oid : objects) {
    GameObject* g = Resolve<GameObject>(oid);
    if (!g) continue;
    for (ObjectId cid : ComponentIds(*g))
      if (Component* c = Resolve<Component>(cid)) RefreshRunning(*c);
  }
}

// ---- lifecycle

void World::AwakeAndEnable(Component& c) {
  if (!c.awoken_) {
    c.awoken_ = true;
    c.Awake();
  }
  // Awake may have destroyed the component.
  if (c.alive()) RefreshRunning(c);
}

// Compares what the component should be with what it is and calls OnEnable or OnDisable only on a
// change, so it can be called at any time and as often as needed. The flag changes before the
// callback, so a nested refresh does not repeat it.
void World::RefreshRunning(Component& c) {
  if (!c.alive()) return;
  const bool should =
      c.awoken_ && c.enabled_ && !c.pendingDestroy_ && !c.owner_->destroying_ && c.owner_->activeInHierarchy();
  if (should && !c.running_) {
    c.running_ = true;
    c.OnEnable();
  } else if (!should && c.running_) {
    c.running_ = false;
    c.OnDisable();
  }
}

void World::RefreshActivation(GameObject& object) {
  // A snapshot of handles: the steps called may activate, deactivate, create
  // or destroy objects, and each of those refreshes what it touches itself.
  std::vector<ObjectId> objects;
  PreOrder(object, objects);
  for (ObjectId oid : objects) {
    GameObject* g = Resolve<GameObject>(oid);
    if (!g) continue;
    for (ObjectId cid : ComponentIds(*g))
      if (Component* c = Resolve<Component>(cid)) RefreshRunning(*c);
  }
}

// Detach has to come first, as it uses the old parent_ to find the list that owns the object.
void World::ReparentRoot(GameObject& object, GameObject* newParent) {
  std::unique_ptr<GameObject> owned = Detach(object);
  object.parent_ = newParent;
  if (newParent) newParent->children_.push_back(std::move(owned));
  else roots_.push_back(std::move(owned));
  object.transform_->SetParentTransform(newParent ? newParent->transform_ : nullptr);
}

// The object must be in its parent's list, or in roots_ if it has no parent, since the search
// result is used unchecked. parent_ is left as it was.
std::unique_ptr<GameObject> World::Detach(GameObject& object) {
  auto& list = object.parent_ ? object.parent_->children_ : roots_;
  const auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &object; });
  std::unique_ptr<GameObject> owned = std::move(*it);
  list.erase(it);
  return owned;
}

// The count is taken once, so components added during these loops wait for the next frame.
// Indexing, not iterators, keeps the loops valid while components_ grows. Every waiting Start runs
// before the first Update, and a component started here is updated in the same frame.
void World::RunStartAndUpdate() {
  const size_t count = components_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = Resolve<Component>(components_[i]);
    if (c && c->running_ && !c->started_) {
      c->started_ = true;
      c->Start();
    }
  }
  for (size_t i = 0; i < count; ++i) {
    Component* c = Resolve<Component>(components_[i]);
    // A component enabled by another's Update is running but not yet started, and is passed over
    // until its Start.
    if (c && c->running_ && c->started_) c->Update();
  }
}

void World::SetApplicationPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  const size_t count = components_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = Resolve<Component>(components_[i]);
    if (c && c->running_) c->OnApplicationPause(paused);
  }
}

// ---- destruction

void World::Destroy(Object* object) {
  if (!object || !object->alive()) return;
  if (auto* c = dynamic_cast<Component*>(object)) {
    if (c == &c->owner_->transform()) {
      log_->Errorf("the transform of {} cannot be removed; destroy the object instead", c->owner_->Path());
      return;
    }
    c->pendingDestroy_ = true;  // stops taking part in the frame from now on
    RefreshRunning(*c);
  }
  pendingDestroy_.push_back(object->id());
}

// Runs the destruction steps before returning, but the memory is still released only in EndFrame.
void World::DestroyImmediate(Object* object) {
  if (!object || !object->alive()) return;
  if (auto* g = dynamic_cast<GameObject*>(object)) DestroyObjectNow(*g);
  else if (auto* c = dynamic_cast<Component*>(object)) {
    if (c == &c->owner_->transform()) {
      log_->Errorf("the transform of {} cannot be removed; destroy the object instead", c->owner_->Path());
      return;
    }
    DestroyComponentNow(*c);
  }
}

// OnDisable comes before OnDestroy, and a component that was never awoken gets no OnDestroy.
// Either callback may itself destroy the component, hence the alive check after each.
void World::DestroyComponentNow(Component& c) {
  c.pendingDestroy_ = true;
  RefreshRunning(c);
  if (!c.alive()) return;
  if (c.awoken_) c.OnDestroy();
  if (!c.alive()) return;
  GameObject& owner = *c.owner_;
  Unregister(c);
  auto& list = owner.components_;
  const auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
  if (it != list.end()) {
    // Moved out rather than deleted, as one of the component's own methods may be what called
    // this.
    graveyard_.push_back(std::move(*it));
    list.erase(it);
  }
}

void World::DestroyObjectNow(GameObject& object) {
  // The destroying_ mark also stops a callback from destroying the same object again from within.
  if (object.destroying_ || !object.alive()) return;
  std::vector<ObjectId> objects;
  PreOrder(object, objects);
  // The whole tree is marked before any callback runs, so RefreshRunning finds that nothing in it
  // should run.
  for (ObjectId oid : objects)
    if (GameObject* g = Resolve<GameObject>(oid)) g->destroying_ = true;
  // Deactivation steps first, then destruction steps, each in tree order.
  for (ObjectId oid : objects)
    if (GameObject* g = Resolve<GameObject>(oid))
      for (ObjectId cid : ComponentIds(*g))
        if (Component* c = Resolve<Component>(cid)) RefreshRunning(*c);
  for (ObjectId oid : objects)
    if (GameObject* g = Resolve<GameObject>(oid))
      for (ObjectId cid : ComponentIds(*g))
        if (Component* c = Resolve<Component>(cid); c && c->awoken_) {
          c->pendingDestroy_ = true;
          c->OnDestroy();
        }
  // A callback may have destroyed an ancestor, which has then taken this object along.
  if (!object.alive()) return;
  // Whatever the steps added under the object goes with it.
  objects.clear();
  PreOrder(object, objects);
  for (ObjectId oid : objects) {
    GameObject* g = Resolve<GameObject>(oid);
    if (!g) continue;
    for (size_t i = 0; i < g->componentCount(); ++i) Unregister(*g->component(i));
    Unregister(*g);
  }
  // Only the top object changes hands; its descendants are owned by it and go with it.
  graveyard_.push_back(Detach(object));
}

void World::EndFrame() {
  std::vector<ObjectId> pending;
  // Swapped out first, so that a Destroy made by these callbacks is kept for the next EndFrame
  // instead of changing the list being walked.
  pending.swap(pendingDestroy_);
  for (ObjectId id : pending) {
    Object* o = Lookup(id);
    if (auto* g = dynamic_cast<GameObject*>(o)) DestroyObjectNow(*g);
    else if (auto* c = dynamic_cast<Component*>(o)) DestroyComponentNow(*c);
  }
  graveyard_.clear();
  if (components_.size() > 64) {
    size_t dead = 0;
    for (ObjectId id : components_) dead += Lookup(id) ? 0 : 1;
    // Dead ids are swept out only when they are more than a quarter of a list longer than 64: of
    // 100 ids, 25 dead ones stay (100 > 100 fails) and 26 are removed (104 > 100).
    if (dead * 4 > components_.size())
      std::erase_if(components_, [this](ObjectId id) { return Lookup(id) == nullptr; });
  }
}

// The mark goes on the topmost object because UnloadScene looks at roots alone, so everything else
// under that root is kept too.
void World::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  GameObject* top = object;
  while (top->parent_) top = top->parent_;
  top->keep_ = true;
}

void World::UnloadScene() {
  // Collected beforehand, since destroying a root changes roots_.
  std::vector<ObjectId> doomed;
  for (const auto& r : roots_)
    if (!r->keep_) doomed.push_back(r->id());
  for (ObjectId id : doomed)
    if (GameObject* g = Resolve<GameObject>(id)) DestroyObjectNow(*g);
}

// ---- finding

GameObject* World::Find(std::string_view path) const { return FindInRoots(roots_, path); }

// ---- cloning

void World::CloneInto(const GameObject& src, GameObject* parent, CloneContext& ctx,
                      std::vector<std::pair<const GameObject*, GameObject*>>& pairs) {
  // Builds the bare copies and records in ctx.map which copy stands for which original id; field
  // values follow in Instantiate.
  GameObject* copy = NewObject(src.name_, parent, &src.transform().type(), src.activeSelf_);
  ctx.map[src.id().packed()] = copy;
  ctx.map[src.transform().id().packed()] = &copy->transform();
  // Starts at 1 because NewObject has already made the transform.
  for (size_t i = 1; i < src.componentCount(); ++i) {
    const Component* c = src.component(i);
    if (!c->alive()) continue;
    if (Component* made = AddUnstarted(*copy, c->type())) {
      made->enabled_ = c->enabled_;
      ctx.map[c->id().packed()] = made;
    }
  }
  // Added before the children are visited, so the first pair is the top object, which Instantiate
  // returns.
  pairs.emplace_back(&src, copy);
  for (size_t i = 0; i < src.childCount(); ++i) CloneInto(*src.child(i), copy, ctx, pairs);
}

GameObject* World::Instantiate(const GameObject& original, GameObject* parent) {
  if (!original.alive()) return nullptr;
  CloneContext ctx;
  std::vector<std::pair<const GameObject*, GameObject*>> pairs;
  CloneInto(original, parent, ctx, pairs);
  // Fields are copied once every copy exists, so references can be remapped.
  for (const auto& [src, copy] : pairs) {
    for (size_t i = 0; i < src->componentCount(); ++i) {
      const Component* from = src->component(i);
      if (!from->alive()) continue;
      if (Object* to = ctx.Remap(from->id()))
        for (const FieldInfo& f : from->type().fields) f.copy(*to, *from, ctx);
    }
  }
  GameObject* copy = pairs.front().second;
  // Started only after the fields are copied, so Awake already sees the cloned values.
  StartObjects({copy});
  return copy;
}

// ---- delayed calls

void World::Invoke(Component& target, Name method, float delaySeconds) {
  if (!target.alive()) return;
  delayed_.push_back({target.id(), method, time_.time() + std::max(0.0f, delaySeconds), delayedOrder_++});
}

// An empty method name matches all of the target's calls.
void World::CancelInvoke(const Component& target, Name method) {
  std::erase_if(delayed_, [&](const DelayedCall& d) {
    return d.target == target.id() && (method.empty() || d.method == method);
  });
}

bool World::IsInvoking(const Component& target, Name method) const {
  return std::any_of(delayed_.begin(), delayed_.end(), [&](const DelayedCall& d) {
    return d.target == target.id() && (method.empty() || d.method == method);
  });
}

// Runs due calls by time, then by order of asking: with calls 4 and 9 due at 1.5 and call 7 at
// 1.9, they run as 4, 9, 7. The list is searched afresh each round, because a call may add or
// cancel others.
void World::RunDelayedCalls() {
  const double now = time_.time() + 1e-6;  // a call due within a microsecond is due
  const uint64_t before = delayedOrder_;   // calls made by these calls wait for the next frame
  for (;;) {
    auto next = delayed_.end();
    for (auto it = delayed_.begin(); it != delayed_.end(); ++it) {
      if (it->due > now || it->order >= before) continue;
      if (next == delayed_.end() || it->due < next->due || (it->due == next->due && it->order < next->order)) next = it;
    }
    if (next == delayed_.end()) return;
    const DelayedCall call = *next;
    // Copied and erased before it runs, so IsInvoking no longer counts it and the method can
    // invoke itself again.
    delayed_.erase(next);
    Component* c = Resolve<Component>(call.target);
    // A call due to a component that has since been deactivated is dropped:
    // it belongs to a screen that is no longer shown.
    if (!c || !c->running_) continue;
    if (const OpInfo* op = c->type().FindOp(call.method)) op->call(*c, Value());
    else log_->Errorf("delayed call: {} has no operation {}", c->type().name, call.method.str());
  }
}

}  // namespace picturn

namespace picturn {

namespace {
// Drawing changes nothing in the tree, so it walks it in place, by index.
void RenderTree(GameObject& g, RenderContext& context) {
  // An inactive object hides its whole subtree. An object's own components render before those of
  // its children.
  if (!g.activeSelf()) return;
  for (size_t i = 0; i < g.componentCount(); ++i)
    if (Component* c = g.component(i); c->alive() && c->isActiveAndEnabled()) c->Render(context);
  for (size_t i = 0; i < g.childCount(); ++i) RenderTree(*g.child(i), context);
}
}  // namespace

void World::Render(RenderContext& context) {
  for (size_t i = 0; i < roots_.size(); ++i) RenderTree(*roots_[i], context);
}

}  // namespace picturn
