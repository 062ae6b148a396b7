#pragma once
// The shared state of the UI controls (button, input field, slider): an
// interactable flag, a target graphic, and the tint that graphic takes when
// the control is normal, held down or disabled. The pointer state machine is
// kept here, apart from any drawing.
#include "engine/base/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEvents.h"

namespace picturn {

class Graphic;

class Selectable : public Component, public PointerHandler {
  PICTURN_TYPE(Selectable, Component)

 public:
  bool interactable() const { return interactable_; }
  void SetInteractable(bool on);
  Ref<Graphic> targetGraphic;
  Color normalColor = Color::White();
  Color pressedColor = Color::FromBytes(200, 200, 200);
  Color disabledColor = Color::FromBytes(200, 200, 200, 128);
  // Raised in the frame an interactable control is pressed, and when that
  // press ends (released anywhere, or the control hidden): where a scene wires
  // the tap sound and the squash that every control answers a finger with.
  Event onPress;
  Event onRelease;

  // Its own flag and every canvas group above.
  bool IsInteractable() const;
  bool isPressed() const { return pressed_; }

  void OnPointerDown(const PointerEventData& event) override;
  void OnPointerUp(const PointerEventData& event) override;

 protected:
  void Awake() override;
  void OnEnable() override { ApplyTint(); }
  void OnDisable() override;
  void Update() override { ApplyTint(); }
  void ApplyTint();

 private:
  void EndPress();
  bool interactable_ = true;
  bool pressed_ = false;
};

}  // namespace picturn
