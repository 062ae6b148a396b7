/*
 * A pointer click and a direct call take one path: ignored unless interactable, otherwise counted
 * before the listeners run, so they see the new count.
 */
#include "engine/ui/Button.h"

#include "engine/core/TypeBuilder.h"

namespace picturn {

PICTURN_REGISTER(Button)

void Button::Describe(TypeBuilder<Button>& t) {
  t.Field("onClick", &Button::onClick).Field("clickCount", &Button::clickCount).Field("backKey", &Button::backKey);
}

void Button::OnPointerClick(const PointerEventData&) { Click(); }

void Button::Click() {
  if (!IsInteractable()) return;
  ++clickCount;
  onClick.Invoke();
}

}  // namespace picturn
