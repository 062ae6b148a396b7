#pragma once
// The grown-ups' corner button: it fires only when held down for
// `holdSeconds` (2 by default). A toddler's taps and swipes, however many,
// never add up to it: every release starts the count again. The optional
// `progress` element grows across while the button is held, so that a
// grown-up sees that holding works.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEvents.h"

namespace picturn {

class RectTransform;

class HoldToOpen : public Component, public PointerHandler {
  PICTURN_TYPE(HoldToOpen, Component)

 public:
  float holdSeconds = 2.0f;
  Ref<RectTransform> progress;
  Event onHeld;

  void OnPointerDown(const PointerEventData& event) override;
  void OnPointerUp(const PointerEventData& event) override;

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  void ShowProgress(float fraction);

  bool holding_ = false;
  double heldSince_ = 0;
};

}  // namespace picturn
