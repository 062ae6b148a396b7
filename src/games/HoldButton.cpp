#include "games/HoldButton.h"

#include "platform/reflect/TypeBuilder.h"

namespace picturn {

PICTURN_REGISTER(HoldButton)

void HoldButton::Describe(TypeBuilder<HoldButton>& t) {
  t.Field("onPress", &HoldButton::onPress).Field("onRelease", &HoldButton::onRelease);
}

void HoldButton::OnPointerDown(const PointerEventData& event) {
  Selectable::OnPointerDown(event);
  if (!IsInteractable() || held_) return;
  held_ = true;
  onPress.Invoke();
}

void HoldButton::OnPointerUp(const PointerEventData& event) {
  Selectable::OnPointerUp(event);
  Release();
}

void HoldButton::OnDisable() {
  Selectable::OnDisable();
  Release();
}

// Only a press that was taken is released: a release never comes alone.
void HoldButton::Release() {
  if (!held_) return;
  held_ = false;
  onRelease.Invoke();
}

}  // namespace picturn
