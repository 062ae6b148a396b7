/*
 * Scales an element towards To or back towards From, each run starting at the scale it has at that
 * moment, so turning round midway makes no jump. PlayTween and ReverseTween pass the guard, start
 * the run and set two flags: Played for the direction last sent and isPlaying for IsPlaying(). The
 * callbacks named in Describe write the scale through rectTransform, which Start fills, and end
 * the run by clearing isPlaying and raising the event.
 */
#include "game/motion/UIScaleTween.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/tween/TweenEngine.h"

namespace picturn {

PICTURN_REGISTER(UIScaleTween)

void UIScaleTween::Describe(TypeBuilder<UIScaleTween>& t) {
  // Unlike a pair of callback sets with one shared update name, these have a name for each
  // direction, so both are registered and lead to the same method.
  t.Field("OnStartReverse", &UIScaleTween::OnStartReverse)
      .Field("OnCompletedReverse", &UIScaleTween::OnCompletedReverse)
      .Field("rectTransform", &UIScaleTween::rectTransform)
      .Field("isPlaying", &UIScaleTween::isPlaying)
      .Op("PlayTween", &UIScaleTween::PlayTween, false)
      .Op("ReverseTween", &UIScaleTween::ReverseTween)
      .Op("ToggleTween", &UIScaleTween::ToggleTween)
      .Op("SetFrom", &UIScaleTween::SetFrom)
      .Op("SetTo", &UIScaleTween::SetTo)
      .Op("ResetPositions", &UIScaleTween::ResetPositions)
      .Op("SetAsReversed", &UIScaleTween::SetAsReversed)
      .Op("Pause", &UIScaleTween::Pause)
      .Op("Resume", &UIScaleTween::Resume)
      .Op("Stop", &UIScaleTween::Stop)
      .Op("Reset", &UIScaleTween::Reset)
      .Op(kForward.start, [](UIScaleTween& s) { s.OnStart.Invoke(); })
      .Op(kReverse.start, [](UIScaleTween& s) { s.OnStartReverse.Invoke(); })
      .Op(kForward.update, &UIScaleTween::OnUpdateTween)
      .Op(kReverse.update, &UIScaleTween::OnUpdateTween)
      .Op(kForward.complete,
          [](UIScaleTween& s) {
            s.isPlaying = false;  // before the event: a listener asking IsPlaying() gets false
            s.OnCompleted.Invoke();
          })
      .Op(kReverse.complete, [](UIScaleTween& s) {
        // Cleared first here too: if a listener started a new run, clearing afterwards would wipe
        // out the true which that run had just set.
        s.isPlaying = false;
        s.OnCompletedReverse.Invoke();
      });
}

void UIScaleTween::OnEnable() {
  AutoLaunched = Played = false;
  // The element is looked up here because rectTransform is not assigned before Start.
  if (RectTransform* r = Element<RectTransform>("RectTransform")) r->SetLocalScale(From);
}

void UIScaleTween::Start() {
  rectTransform = Element<RectTransform>("RectTransform");
  if (rectTransform) rectTransform->SetLocalScale(From);
}

void UIScaleTween::PlayTween(bool reset) {
  RectTransform* r = Element<RectTransform>("RectTransform");
  if (!r || !MayPlay(reset)) return;
  // Every run starts where the element stands.
  StartValueTween(r->localScale(), To, Timing(), kForward);
  Played = isPlaying = true;
}

void UIScaleTween::ReverseTween() {
  RectTransform* r = Element<RectTransform>("RectTransform");
  if (!r || !MayReverse(false)) return;
  // With From at 1 and To at 1.5, a reverse asked for at 1.2 goes from 1.2 to 1. The timing is
  // that of a full run, so the shorter way is covered more slowly.
  StartValueTween(r->localScale(), From, Timing(), kReverse);
  Played = false;
  isPlaying = true;
}

void UIScaleTween::SetFrom() {
  if (RectTransform* r = Element<RectTransform>("RectTransform")) From = r->localScale();
}

void UIScaleTween::SetTo() {
  if (RectTransform* r = Element<RectTransform>("RectTransform")) To = r->localScale();
}

void UIScaleTween::Reset() {
  if (RectTransform* r = Element<RectTransform>("RectTransform")) From = To = r->localScale();
}

void UIScaleTween::ResetPositions() {
  AutoLaunched = Played = false;
  // A run still going writes over this scale at its next update; call Stop first if the element
  // has to stay at From.
  if (RectTransform* r = Element<RectTransform>("RectTransform")) r->SetLocalScale(From);
}

void UIScaleTween::SetAsReversed() { Played = isPlaying = true; }

// Played is left alone by Pause and Resume, so a paused forward run still counts as forward and
// ToggleTween would ask for the reverse.
void UIScaleTween::Pause() {
  isPlaying = false;
  engine().Pause(gameObject());
}

void UIScaleTween::Resume() {
  isPlaying = true;
  engine().Resume(gameObject());
}

void UIScaleTween::Stop() { engine().Stop(gameObject()); }

void UIScaleTween::OnUpdateTween(glm::vec3 scale) {
  if (RectTransform* r = rectTransform.get()) r->SetLocalScale(scale);
}

}  // namespace picturn
