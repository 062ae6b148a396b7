/*
 * Turns an element by tweening its three angles as plain numbers. Start puts it at From, PlayTween
 * and ReverseTween start guarded runs and flip Played, and the callbacks named in Describe write
 * the angles and raise the events. Played is cleared by ReverseTween alone, not by a new
 * activation, so an element hidden after a forward run still counts as played when it is shown
 * again.
 */
#include "game/motion/UIRotationTween.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/tween/TweenEngine.h"

namespace picturn {

PICTURN_REGISTER(UIRotationTween)

void UIRotationTween::Describe(TypeBuilder<UIRotationTween>& t) {
  t.Field("OnStartReverse", &UIRotationTween::OnStartReverse)
      .Field("OnCompletedReverse", &UIRotationTween::OnCompletedReverse)
      .Field("rectTransform", &UIRotationTween::rectTransform)
      .Op("PlayTween", &UIRotationTween::PlayTween, false)
      .Op("ReverseTween", &UIRotationTween::ReverseTween)
      .Op("ToggleTween", &UIRotationTween::ToggleTween)
      .Op("SetFrom", &UIRotationTween::SetFrom)
      .Op("SetTo", &UIRotationTween::SetTo)
      .Op("stop", &UIRotationTween::stop)
      .Op("Reset", &UIRotationTween::Reset)
      .Op(kForward.start, [](UIRotationTween& s) { s.OnStart.Invoke(); })
      .Op(kReverse.start, [](UIRotationTween& s) { s.OnStartReverse.Invoke(); })
      .Op(kForward.update, &UIRotationTween::OnUpdateTween)
      .Op(kForward.complete, [](UIRotationTween& s) { s.OnCompleted.Invoke(); })
      .Op(kReverse.complete, [](UIRotationTween& s) { s.OnCompletedReverse.Invoke(); });
}

void UIRotationTween::Start() {
  rectTransform = Element<RectTransform>("RectTransform");
  if (rectTransform) rectTransform->SetEulerAngles(From);
}

void UIRotationTween::PlayTween(bool force) {
  if (!Element<RectTransform>("RectTransform") || !MayPlay(force)) return;
  Run(true, kForward);
  Played = true;
}

void UIRotationTween::ReverseTween() {
  if (!Element<RectTransform>("RectTransform") || !MayReverse(false)) return;
  Run(false, kReverse);
  Played = false;
}

void UIRotationTween::SetFrom() {
  if (RectTransform* r = Element<RectTransform>("RectTransform")) From = r->eulerAngles();
}

void UIRotationTween::SetTo() {
  if (RectTransform* r = Element<RectTransform>("RectTransform")) To = r->eulerAngles();
}

void UIRotationTween::Reset() {
  // Both ends are now equal, so a run shows no movement until SetFrom, SetTo or an edit sets them
  // apart.
  if (RectTransform* r = Element<RectTransform>("RectTransform")) From = To = r->eulerAngles();
}

// Played stays as it was: an element stopped halfway through a forward run counts as played, and
// ToggleTween asks for the reverse run next.
void UIRotationTween::stop() { engine().Stop(gameObject()); }

// The angles are set as they arrive, with no shortest way sought: z from 0 to 270 passes 90 and
// 180, and does not go a quarter turn backwards.
void UIRotationTween::OnUpdateTween(glm::vec3 eulerAngles) {
  if (RectTransform* r = rectTransform.get()) r->SetEulerAngles(eulerAngles);
}

}  // namespace picturn
