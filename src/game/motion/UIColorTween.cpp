/*
 * Fades the tint of a graphic between From and To. Start finds the graphic and paints it From,
 * PlayTween and ReverseTween start guarded runs, and the callbacks named in Describe write each
 * colour and raise the events. Played is flipped when a run is asked for, not when it ends, so it
 * tells which way the graphic was last sent.
 */
#include "game/motion/UIColorTween.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"

namespace picturn {

PICTURN_REGISTER(UIColorTween)

void UIColorTween::Describe(TypeBuilder<UIColorTween>& t) {
  // Both callback sets carry the same update name, so it is registered once, through kForward; the
  // start and complete names differ by direction and need an op each.
  t.Field("OnStartReverse", &UIColorTween::OnStartReverse)
      .Field("OnCompletedReverse", &UIColorTween::OnCompletedReverse)
      .Field("image", &UIColorTween::image)
      .Op("PlayTween", &UIColorTween::PlayTween)
      .Op("ReverseTween", &UIColorTween::ReverseTween)
      .Op("ToggleTween", &UIColorTween::ToggleTween)
      .Op("Reset", &UIColorTween::Reset)
      .Op(kForward.start, [](UIColorTween& s) { s.OnStart.Invoke(); })
      .Op(kReverse.start, [](UIColorTween& s) { s.OnStartReverse.Invoke(); })
      .Op(kForward.update, &UIColorTween::OnUpdateTween)
      .Op(kForward.complete, [](UIColorTween& s) { s.OnCompleted.Invoke(); })
      .Op(kReverse.complete, [](UIColorTween& s) { s.OnCompletedReverse.Invoke(); });
}

void UIColorTween::Start() {
  image = Element<Graphic>("UI graphic");
  if (image) image->color = From;
}

void UIColorTween::PlayTween() {
  if (!Element<Graphic>("UI graphic") || !MayPlay(false)) return;
  Run(true, kForward);
  Played = true;
}

void UIColorTween::ReverseTween() {
  if (!Element<Graphic>("UI graphic") || !MayReverse(false)) return;
  Run(false, kReverse);
  Played = false;
}

void UIColorTween::Reset() {
  if (Graphic* g = Element<Graphic>("UI graphic")) From = To = g->color;
}

void UIColorTween::OnUpdateTween(Color color) {
  if (Graphic* g = image.get()) g->color = color;
}

}  // namespace picturn
