/*
 * Slides an element to To from the place it holds when PlayTween is called. That place is read
 * into From, the run is started with it, and the callbacks named in Describe move the element and
 * raise the events. Start does put the element at From, so until then From is a resting place as
 * well.
 */
#include "game/motion/UIPositionToTween.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"

namespace picturn {

PICTURN_REGISTER(UIPositionToTween)

void UIPositionToTween::Describe(TypeBuilder<UIPositionToTween>& t) {
  t.HideField("From")
      .Property("From", &UIPositionToTween::capturedFrom, &UIPositionToTween::IgnoreFrom)  // shown, never loaded
      .Field("rectTransform", &UIPositionToTween::rectTransform)
      .Op("PlayTween", &UIPositionToTween::PlayTween, false)
      .Op("SetTo", &UIPositionToTween::SetTo)
      .Op("Reset", &UIPositionToTween::Reset)
      .Op(kRun.start, [](UIPositionToTween& s) { s.OnStart.Invoke(); })
      .Op(kRun.update, &UIPositionToTween::OnUpdateTween)
      .Op(kRun.complete, [](UIPositionToTween& s) { s.OnCompleted.Invoke(); });
}

void UIPositionToTween::Start() {
  // From is (0, 0) here unless a run was asked for before the first frame.
  rectTransform = Element<RectTransform>("RectTransform");
  if (rectTransform) rectTransform->SetAnchoredPosition(From);
}

void UIPositionToTween::PlayTween(bool force) {
  RectTransform* r = Element<RectTransform>("RectTransform");
  if (!r || !MayPlay(force)) return;
  // Read after the guard, so a refused call keeps the From of the last run. With To at (100, 0), a
  // run from (40, 0) covers 60 units; forced again at (70, 0), it covers 30.
  From = r->anchoredPosition();
  StartValueTween(From, To, Timing(), kRun);
  Played = true;
}

void UIPositionToTween::SetTo() {
  if (RectTransform* r = Element<RectTransform>("RectTransform")) To = r->anchoredPosition();
}

void UIPositionToTween::Reset() {
  if (RectTransform* r = Element<RectTransform>("RectTransform")) From = To = r->anchoredPosition();
}

void UIPositionToTween::OnUpdateTween(glm::vec2 position) {
  if (RectTransform* r = rectTransform.get()) r->SetAnchoredPosition(position);
}

}  // namespace picturn
