/*
 * Moves an element between two fixed anchored positions. Start places it at From, PlayTween and
 * ReverseTween pass the guard and start a run, and the callbacks named in Describe then move the
 * element and raise the events. Played is flipped on the request, so it tells where the element
 * was last sent and not where it stands.
 */
#include "game/motion/UIPositionTween.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/tween/TweenEngine.h"

namespace picturn {

PICTURN_REGISTER(UIPositionTween)

void UIPositionTween::Describe(TypeBuilder<UIPositionTween>& t) {
  t.Field("OnReverseStart", &UIPositionTween::OnReverseStart)
      .Field("OnReverseCompleted", &UIPositionTween::OnReverseCompleted)
      .Field("rectTransform", &UIPositionTween::rectTransform)
      .Op("PlayTween", &UIPositionTween::PlayTween, false)
      .Op("ReverseTween", &UIPositionTween::ReverseTween, false)
      .Op("ToggleTween", &UIPositionTween::ToggleTween)
      .Op("SetFrom", &UIPositionTween::SetFrom)
      .Op("SetTo", &UIPositionTween::SetTo)
      .Op("Reset", &UIPositionTween::Reset)
      .Op(kForward.start, [](UIPositionTween& s) { s.OnStart.Invoke(); })
      .Op(kReverse.start, [](UIPositionTween& s) { s.OnReverseStart.Invoke(); })
      .Op(kForward.update, &UIPositionTween::OnUpdateTween)
      .Op(kForward.complete, [](UIPositionTween& s) { s.OnCompleted.Invoke(); })
      .Op(kReverse.complete, [](UIPositionTween& s) { s.OnReverseCompleted.Invoke(); });
}

void UIPositionTween::Start() {
  rectTransform = Element<RectTransform>("RectTransform");
  if (rectTransform) rectTransform->SetAnchoredPosition(From);
}

void UIPositionTween::PlayTween(bool force) {
  if (!Element<RectTransform>("RectTransform") || !MayPlay(force)) return;
  Run(true, kForward);
  // Set without waiting for the run to end, so that ToggleTween in mid-run asks for the way back
  // instead of a second play.
  Played = true;
}

void UIPositionTween::ReverseTween(bool force) {
  if (!Element<RectTransform>("RectTransform") || !MayReverse(force)) return;
  Run(false, kReverse);
  Played = false;
}

void UIPositionTween::SetFrom() {
  if (RectTransform* r = Element<RectTransform>("RectTransform")) From = r->anchoredPosition();
}

void UIPositionTween::SetTo() {
  if (RectTransform* r = Element<RectTransform>("RectTransform")) To = r->anchoredPosition();
}

void UIPositionTween::Reset() {
  // Stopped before the position is set, or a running tween would write over it at its next update.
  // Other tween components on the same object lose their runs too.
  engine().Stop(gameObject());
  rectTransform = Element<RectTransform>("RectTransform");
  if (rectTransform) rectTransform->SetAnchoredPosition(From);
  // With Played clear, ToggleTween goes forward next, which matches an element standing at From.
  AutoLaunched = Played = false;
}

void UIPositionTween::OnUpdateTween(glm::vec2 position) {
  if (RectTransform* r = rectTransform.get()) r->SetAnchoredPosition(position);
}

}  // namespace picturn
