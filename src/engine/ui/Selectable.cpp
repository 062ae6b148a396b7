/*
 * Tracks whether a control is held and turns that, with its interactable state, into a tint on the
 * target graphic. Pointer events change the pressed flag and raise the events, and each path ends
 * by setting the tint again.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace picturn {

PICTURN_REGISTER(Selectable)

void Selectable::Describe(TypeBuilder<Selectable>& t) {
  t.Property("interactable", &Selectable::interactable, &Selectable::SetInteractable)
      .Field("targetGraphic", &Selectable::targetGraphic)
      .Field("normalColor", &Selectable::normalColor)
      .Field("pressedColor", &Selectable::pressedColor)
      .Field("disabledColor", &Selectable::disabledColor)
      .Field("onPress", &Selectable::onPress)
      .Field("onRelease", &Selectable::onRelease);
}

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = Ref<Graphic>(GetComponent<Graphic>());
}

void Selectable::SetInteractable(bool on) {
  interactable_ = on;
  if (!on) pressed_ = false;
  ApplyTint();
}

bool Selectable::IsInteractable() const { return interactable_ && CanvasGroup::InteractableAt(gameObject()); }

void Selectable::OnPointerDown(const PointerEventData&) {
  pressed_ = IsInteractable();
  ApplyTint();
  if (pressed_) onPress.Invoke();
}

void Selectable::OnPointerUp(const PointerEventData&) {
  EndPress();
  ApplyTint();
}

// Clears the flag before invoking, so a handler that disables the control cannot raise the release
// twice. A release without a press does nothing.
void Selectable::EndPress() {
  if (!pressed_) return;
  pressed_ = false;
  onRelease.Invoke();
}

void Selectable::OnDisable() {
  EndPress();
  if (Graphic* g = targetGraphic.get()) g->SetStateTint(Color::White());
}

// Not interactable wins over pressed. Since Update calls this too, a change in a canvas group
// above shows without any call to this control.
void Selectable::ApplyTint() {
  Graphic* g = targetGraphic.get();
  if (!g) return;
  g->SetStateTint(!IsInteractable() ? disabledColor : pressed_ ? pressedColor : normalColor);
}

}  // namespace picturn
