#pragma once
// A button: a click (press and release on it) while it is interactable raises
// onClick, whose listeners come from the scene file or are added in code.
#include "platform/base/Event.h"
#include "platform/ui/Selectable.h"

namespace picturn {

class Button : public Selectable {
  PICTURN_TYPE(Button, Selectable)

 public:
  Event onClick;
  int clickCount = 0;  // clicks taken, for scripts to check

  void OnPointerClick(const PointerEventData& event) override;
};

}  // namespace picturn
