#pragma once
// Fades and gates a whole branch of the UI: its alpha multiplies down the
// tree; a group that is not interactable leaves its controls deaf (they still
// catch the pointer), and one that does not block raycasts lets the pointer
// pass through its elements to what lies beneath.
#include "engine/core/Component.h"

namespace picturn {

class GameObject;

class CanvasGroup : public Component {
  PICTURN_TYPE(CanvasGroup, Component)

 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;

  // The product of the alphas of the active groups on an object and above it.
  static float AlphaAt(const GameObject& object);
  static bool InteractableAt(const GameObject& object);
  static bool BlocksRaycastsAt(const GameObject& object);
};

}  // namespace picturn
