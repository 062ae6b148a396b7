#include "game/menu/HoldToOpen.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"

namespace picturn {

PICTURN_REGISTER(HoldToOpen)

void HoldToOpen::Describe(TypeBuilder<HoldToOpen>& t) {
  t.Field("holdSeconds", &HoldToOpen::holdSeconds)
      .Field("progress", &HoldToOpen::progress)
      .Field("onHeld", &HoldToOpen::onHeld);
}

void HoldToOpen::OnPointerDown(const PointerEventData&) {
  holding_ = true;
  // Real time: a paused or slowed game must not change what a grown-up holds.
  heldSince_ = world().time().unscaledTime();
  ShowProgress(0);
}

void HoldToOpen::OnPointerUp(const PointerEventData&) {
  holding_ = false;
  ShowProgress(0);
}

void HoldToOpen::OnDisable() {
  holding_ = false;
  ShowProgress(0);
}

void HoldToOpen::Update() {
  if (!holding_) return;
  const double held = world().time().unscaledTime() - heldSince_;
  if (held < holdSeconds) {
    ShowProgress(holdSeconds > 0 ? float(held / holdSeconds) : 1.0f);
    return;
  }
  // Once per hold: keeping the finger down does not open it again.
  holding_ = false;
  ShowProgress(0);
  onHeld.Invoke();
}

void HoldToOpen::ShowProgress(float fraction) {
  if (RectTransform* bar = progress.get()) {
    glm::vec3 scale = bar->localScale();
    scale.x = std::clamp(fraction, 0.0f, 1.0f);
    bar->SetLocalScale(scale);
  }
}

}  // namespace picturn
