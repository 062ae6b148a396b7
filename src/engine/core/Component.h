#pragma once
#include <string_view>

#include "engine/base/Name.h"
#include "engine/base/Object.h"
#include "engine/core/Reflect.h"

namespace picturn {

class GameObject;
class Transform;
struct RenderContext;

// A piece of behaviour attached to a scene object. The World calls the
// lifecycle steps a component overrides: creation (Awake), activation
// (OnEnable), first frame (Start, once, before the first Update), every frame
// (Update), deactivation (OnDisable), destruction (OnDestroy) and application
// pause (OnApplicationPause).
class Component : public Object {
  PICTURN_TYPE(Component, void)

 public:
  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool isActiveAndEnabled() const { return running_; }

  template <class T>
  T* GetComponent() const;

  // Delayed calls of one of this component's operations by name, after a
  // delay in scaled game time.
  void Invoke(std::string_view method, float delaySeconds);
  void CancelInvoke(std::string_view method);
  void CancelInvoke();
  bool IsInvoking(std::string_view method) const;

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}

 public:
  // Draws this component; called in hierarchy order for active components.
  virtual void Render(RenderContext& /*context*/) {}

 private:
  friend class World;
  friend class GameObject;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool running_ = false;  // OnEnable ran without a matching OnDisable
  bool started_ = false;
  bool pendingDestroy_ = false;
};

}  // namespace picturn
