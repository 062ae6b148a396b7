#pragma once
// A button: a click (press and release on it) while it is interactable raises
// onClick, whose listeners come from the scene file or are added in code.
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace picturn {

class Button : public Selectable {
  PICTURN_TYPE(Button, Selectable)

 public:
  Event onClick;
  int clickCount = 0;  // clicks taken, for scripts to check
  // Escape, and a phone's back key, click this button while it is shown and
  // interactable: how a screen's way back is bound to the keys.
  bool backKey = false;

  void OnPointerClick(const PointerEventData& event) override;
  // The back key's click: the same as a tap, without a pointer.
  void Click();
};

}  // namespace picturn
