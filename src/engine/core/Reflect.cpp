/*
 * Backs operations called by name: logs an argument of the wrong kind and turns an object value
 * into its GameObject.
 */
#include "engine/core/Reflect.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace picturn {

void ReportBadArgument(Object& self, const OpInfo& op, const Value& got) {
  self.world().log().Errorf("{}.{} takes {}, not {}", self.type().name, op.name.str(), ArgKindName(op.arg),
                            ValueKindName(got.kind()));
}

// The id of a component gives null too, as the cast fails.
GameObject* ResolveObjectValue(const Object& self, const Value& v) {
  const auto* obj = v.getIf<ObjectValue>();
  if (!obj) return nullptr;
  return dynamic_cast<GameObject*>(self.world().Lookup(obj->id));
}

}  // namespace picturn
