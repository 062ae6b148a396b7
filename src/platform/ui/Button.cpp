/*
 * Takes a button's clicks and drops those that come while it is not interactable.
 */
#include "platform/ui/Button.h"

#include "platform/reflect/TypeBuilder.h"

namespace picturn {

PICTURN_REGISTER(Button)

void Button::Describe(TypeBuilder<Button>& t) {
  t.Field("onClick", &Button::onClick).Field("clickCount", &Button::clickCount);
}

void Button::OnPointerClick(const PointerEventData&) {
  if (!IsInteractable()) return;
  // Counted before the event is raised, so listeners find this click already in clickCount.
  ++clickCount;
  onClick.Invoke();
}

}  // namespace picturn
