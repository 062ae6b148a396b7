/*
 * Fades a CanvasGroup between two alphas. PlayTween and ReverseTween hand a run to the engine,
 * whose callbacks come back through the Ops in Describe: start and complete raise the event of
 * their direction, and updates reach OnUpdateTween. SetFrom, SetTo and Reset take the ends from
 * the alpha shown now.
 */
#include "game/motion/UIAlphaTween.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/tween/TweenEngine.h"

namespace picturn {

PICTURN_REGISTER(UIAlphaTween)

void UIAlphaTween::Describe(TypeBuilder<UIAlphaTween>& t) {
  t.HideField("Played")  // no played guard: every call starts a run
      .Field("OnReverseStart", &UIAlphaTween::OnReverseStart)
      .Field("OnReverseCompleted", &UIAlphaTween::OnReverseCompleted)
      .Field("canvasGroup", &UIAlphaTween::canvasGroup)
      .Op("PlayTween", &UIAlphaTween::PlayTween)
      .Op("ReverseTween", &UIAlphaTween::ReverseTween)
      .Op("SetFrom", &UIAlphaTween::SetFrom)
      .Op("SetTo", &UIAlphaTween::SetTo)
      .Op("Stop", &UIAlphaTween::Stop)
      .Op("Reset", &UIAlphaTween::Reset)
      .Op(kForward.start, [](UIAlphaTween& s) { s.OnStart.Invoke(); })
      .Op(kReverse.start, [](UIAlphaTween& s) { s.OnReverseStart.Invoke(); })
      .Op(kForward.update, &UIAlphaTween::OnUpdateTween)
      .Op(kForward.complete, [](UIAlphaTween& s) { s.OnCompleted.Invoke(); })
      .Op(kReverse.complete, [](UIAlphaTween& s) { s.OnReverseCompleted.Invoke(); });
}

void UIAlphaTween::Start() {
  canvasGroup = Element<CanvasGroup>("CanvasGroup");
  if (canvasGroup) canvasGroup->alpha = From;
}

void UIAlphaTween::PlayTween() {
  // The lookup only guards the run: without a group nothing reaches the engine.
  if (Element<CanvasGroup>("CanvasGroup")) Run(true, kForward);
}

void UIAlphaTween::ReverseTween() {
  if (Element<CanvasGroup>("CanvasGroup")) Run(false, kReverse);
}

void UIAlphaTween::SetFrom() {
  if (CanvasGroup* g = Element<CanvasGroup>("CanvasGroup")) From = g->alpha;
}

void UIAlphaTween::SetTo() {
  if (CanvasGroup* g = Element<CanvasGroup>("CanvasGroup")) To = g->alpha;
}

void UIAlphaTween::Reset() {
  // Both ends become equal: at alpha 0.4, a run started next goes from 0.4 to 0.4.
  if (CanvasGroup* g = Element<CanvasGroup>("CanvasGroup")) From = To = g->alpha;
}

void UIAlphaTween::Stop() {
  engine().Stop(gameObject());
  // With AutoStart set, the next Update plays forward again.
  AutoLaunched = false;
}

void UIAlphaTween::OnUpdateTween(float alpha) {
  // Uses the group found in Start; if none is held, the value is dropped.
  if (CanvasGroup* g = canvasGroup.get()) g->alpha = alpha;
}

}  // namespace picturn
