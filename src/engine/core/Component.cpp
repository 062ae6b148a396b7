/*
 * Ties a component to its World: the enabled switch is reflected for scenes and scripts, and
 * delayed calls are passed on with the method's text interned as a Name.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"

namespace picturn {

PICTURN_REGISTER(Component)

void Component::Describe(TypeBuilder<Component>& t) {
  t.Property("enabled", &Component::enabled, &Component::SetEnabled);
}

Transform& Component::transform() const { return owner_->transform(); }

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // The flag is stored first because the refresh is about its new value. A destroyed component
  // keeps the flag but asks for no refresh.
  if (alive()) world().RefreshRunning(*this);
}

void Component::Invoke(std::string_view method, float delaySeconds) {
  world().Invoke(*this, Name(method), delaySeconds);
}
void Component::CancelInvoke(std::string_view method) { world().CancelInvoke(*this, Name(method)); }
void Component::CancelInvoke() { world().CancelInvoke(*this); }
bool Component::IsInvoking(std::string_view method) const { return world().IsInvoking(*this, Name(method)); }

}  // namespace picturn
