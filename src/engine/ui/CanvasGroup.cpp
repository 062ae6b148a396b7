/*
 * Answers what the groups around an element add up to by walking from it to its root on each
 * query; nothing is cached, so a changed alpha or flag counts at the next call.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"

namespace picturn {

PICTURN_REGISTER(CanvasGroup)

void CanvasGroup::Describe(TypeBuilder<CanvasGroup>& t) {
  t.Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

namespace {
// Visits the object's own groups, then its ancestors'; a disabled or inactive group neither fades
// nor gates.
template <class F>
void ForEachGroup(const GameObject& object, F&& f) {
  for (const GameObject* g = &object; g; g = g->parent())
    for (size_t i = 0; i < g->componentCount(); ++i)
      if (auto* group = dynamic_cast<const CanvasGroup*>(g->component(i)); group && group->isActiveAndEnabled())
        f(*group);
}
}  // namespace

float CanvasGroup::AlphaAt(const GameObject& object) {
  float a = 1;
  // Each alpha is clamped before it multiplies: 0.5 under a parent of 2 gives 0.5, not 1.
  ForEachGroup(object, [&](const CanvasGroup& g) { a *= std::clamp(g.alpha, 0.0f, 1.0f); });
  return a;
}

bool CanvasGroup::InteractableAt(const GameObject& object) {
  bool on = true;
  ForEachGroup(object, [&](const CanvasGroup& g) { on = on && g.interactable; });
  return on;
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject& object) {
  bool on = true;
  ForEachGroup(object, [&](const CanvasGroup& g) { on = on && g.blocksRaycasts; });
  return on;
}

}  // namespace picturn
