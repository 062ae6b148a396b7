#pragma once
// Everything a running game has: the scene objects, time, the delayed calls,
// preferences, resources, random numbers, logs and the engine's subsystems
// (tweens, input, audio, video), which it creates on first use. There are no
// hidden globals: tests make as many Worlds as they like.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/base/Name.h"
#include "engine/base/ObjectId.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/services/Application.h"
#include "engine/services/Log.h"
#include "engine/services/Prefs.h"
#include "engine/services/Random.h"
#include "engine/services/Resources.h"
#include "engine/services/Time.h"

namespace picturn {

struct RenderContext;

struct WorldOptions {
  std::filesystem::path assetsRoot = "assets/resources";
  std::filesystem::path prefsFile;  // empty: preferences kept in memory only
  // The user's data folder, where what the family adds to the game is kept;
  // empty: nothing is kept.
  std::filesystem::path dataFolder;
  uint64_t seed = 0;        // 0: seeded from the clock
  bool fixedClock = false;  // headless runs: tick counts follow game time
  bool logToConsole = true;
  bool captureLog = false;  // keep log lines in memory for tests
  // Sound played in game time rather than on the sound card: clips last
  // exactly their length in unscaled time. The game's own window turns it off.
  bool simulatedAudio = true;
  // Simulated sound only: what it plays, mixed, is written to this WAV file
  // from the device's start, and the voices alone to the second (optional).
  std::filesystem::path audioOut;
  std::filesystem::path audioOutVoices;
  // Simulated sound only: what a recording hears, read from this WAV file as
  // game time goes by (silence after its end); empty: silence throughout.
  std::filesystem::path captureWav;
  // The video module's file; empty for the one that comes with the game.
  std::filesystem::path videoModule;
};

// A subsystem the World creates on first use and destroys after the scene.
class WorldService {
 public:
  virtual ~WorldService() = default;
};

class World {
 public:
  explicit World(WorldOptions options = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // ---- scene objects
  // A new active object; a UI object passes RectTransform's type.
  GameObject* CreateGameObject(std::string name, GameObject* parent = nullptr, const TypeInfo* transformType = nullptr);
  // A copy of the object and its subtree: reflected fields copied, references
  // that point inside the subtree remapped to the copy.
  GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);
  // At the end of the frame.
  void Destroy(Object* object);
  // At once: deactivation and destruction steps run now; the handles read empty.
  void DestroyImmediate(Object* object);
  void DontDestroyOnLoad(GameObject* object);
  // Destroys every root object that is not kept across scene loads.
  void UnloadScene();

  GameObject* Find(std::string_view path) const;
  size_t rootCount() const { return roots_.size(); }
  GameObject* root(size_t i) const { return roots_[i].get(); }

  Object* Lookup(ObjectId id) const {
    if (id.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[id.index];
    return s.generation == id.generation ? s.object : nullptr;
  }
  template <class T>
  T* Resolve(ObjectId id) const {
    return static_cast<T*>(Lookup(id));
  }

  // ---- the steps of a frame, called in order by the app's frame function
  // While the game is away (in the background, or its window without focus)
  // the clock stands still, so tweens, delayed calls and videos wait too.
  void BeginFrame(double realSeconds) { time_.BeginFrame(paused_ ? 0.0 : realSeconds); }
  void RunStartAndUpdate();
  void RunDelayedCalls();
  void Render(RenderContext& context);
  void EndFrame();  // carries out Destroy calls and frees what was destroyed
  void SetApplicationPaused(bool paused);
  bool applicationPaused() const { return paused_; }

  // ---- delayed calls of a component's operation by name (scaled game time)
  void Invoke(Component& target, Name method, float delaySeconds);
  void CancelInvoke(const Component& target, Name method = Name());  // empty name: all of its calls
  bool IsInvoking(const Component& target, Name method) const;

  // ---- services
  Time& time() { return time_; }
  Log& log() { return *log_; }
  Prefs& prefs() { return *prefs_; }
  Random& random() { return random_; }
  Resources& resources() { return *resources_; }
  Application& application() { return *application_; }
  const WorldOptions& options() const { return options_; }

  template <class S>
  S& Get() {
    const auto it = services_.find(std::type_index(typeid(S)));
    if (it != services_.end()) return static_cast<S&>(*it->second);
    auto created = std::make_unique<S>(*this);
    S& ref = *created;
    services_.emplace(std::type_index(typeid(S)), created.get());
    serviceOrder_.push_back(std::move(created));
    return ref;
  }
  template <class S>
  S* FindService() const {
    const auto it = services_.find(std::type_index(typeid(S)));
    return it == services_.end() ? nullptr : static_cast<S*>(it->second);
  }

  // Runs when the World is torn down, after its objects are gone: game
  // singletons clear their static slot here.
  void OnTeardown(std::function<void()> action) { teardown_.push_back(std::move(action)); }

  // ---- used by scene loading and cloning
  GameObject* CreateUnstarted(std::string name, GameObject* parent, const TypeInfo* transformType, bool active);
  Component* AddUnstarted(GameObject& object, const TypeInfo& type);
  // Creation steps of every component in the subtrees, in file order, then
  // the activation steps of the active ones.
  void StartObjects(const std::vector<GameObject*>& roots);

  // Lifecycle, used by GameObject and Component.
  void AwakeAndEnable(Component& component);
  void RefreshActivation(GameObject& object);  // after a change of active flags or parent
  void RefreshRunning(Component& component);
  void ReparentRoot(GameObject& object, GameObject* newParent);

 private:
  struct Slot {
    Object* object = nullptr;
    uint32_t generation = 0;
  };
  struct DelayedCall {
    ObjectId target;
    Name method;
    double due;
    uint64_t order;
  };

  void Register(Object& object);
  void Unregister(Object& object);
  GameObject* NewObject(std::string name, GameObject* parent, const TypeInfo* transformType, bool active);
  void DestroyObjectNow(GameObject& object);
  void DestroyComponentNow(Component& component);
  std::unique_ptr<GameObject> Detach(GameObject& object);
  void CloneInto(const GameObject& src, GameObject* parent, CloneContext& ctx,
                 std::vector<std::pair<const GameObject*, GameObject*>>& pairs);

  WorldOptions options_;
  Time time_;
  std::unique_ptr<Log> log_;
  std::unique_ptr<Prefs> prefs_;
  Random random_;
  std::unique_ptr<Resources> resources_;
  std::unique_ptr<Application> application_;

  std::vector<Slot> slots_;
  std::vector<uint32_t> freeSlots_;
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<ObjectId> components_;  // every component, in creation order: the update order
  std::vector<ObjectId> pendingDestroy_;
  std::vector<std::unique_ptr<Object>> graveyard_;  // destroyed, freed at the end of the frame
  std::vector<DelayedCall> delayed_;
  uint64_t delayedOrder_ = 0;
  bool paused_ = false;
  bool tearingDown_ = false;

  std::unordered_map<std::type_index, WorldService*> services_;
  std::vector<std::unique_ptr<WorldService>> serviceOrder_;
  std::vector<std::function<void()>> teardown_;
};

}  // namespace picturn
