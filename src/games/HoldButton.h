#pragma once
// A button that reports being held: onPress when the pointer goes down on
// it, onRelease when that pointer lifts (wherever it is by then) or the
// button goes away while held. The puzzles' help control zooms the solution
// picture for as long as it is held.
#include "platform/base/Event.h"
#include "platform/ui/Selectable.h"

namespace picturn {

class HoldButton : public Selectable {
  PICTURN_TYPE(HoldButton, Selectable)

 public:
  Event onPress;
  Event onRelease;

  bool held() const { return held_; }

  void OnPointerDown(const PointerEventData& event) override;
  void OnPointerUp(const PointerEventData& event) override;

 protected:
  void OnDisable() override;

 private:
  void Release();
  bool held_ = false;
};

}  // namespace picturn
