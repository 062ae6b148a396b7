/*
 * Plays a list of sprites like a flipbook by tweening a number across it. PlayTween and
 * ReverseTween check Played and Ready, Run starts the number from 0 to the sprite count or back,
 * and the update callback hands its whole part to ShowFrame, which puts that sprite on the image.
 * The two directions alternate: a play is refused until a reverse run or a deactivation clears
 * Played, and a reverse is refused until a play has set it.
 */
#include "game/motion/UISpriteTween.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/media/TextureFields.h"

namespace picturn {

PICTURN_REGISTER(UISpriteTween)

void UISpriteTween::Describe(TypeBuilder<UISpriteTween>& t) {
  t.Field("ImageSpriteList", &UISpriteTween::ImageSpriteList)
      .Field("Delay", &UISpriteTween::Delay)
      .Field("Duration", &UISpriteTween::Duration)
      .Field("Loop", &UISpriteTween::Loop)
      .Field("IgnoreTimeScale", &UISpriteTween::IgnoreTimeScale)
      .Field("OnStart", &UISpriteTween::OnStart)
      .Field("OnCompleted", &UISpriteTween::OnCompleted)
      .Field("OnStartReverse", &UISpriteTween::OnStartReverse)
      .Field("OnCompletedReverse", &UISpriteTween::OnCompletedReverse)
      .Field("image", &UISpriteTween::image)
      .Field("Played", &UISpriteTween::Played)
      .Op("PlayTween", &UISpriteTween::PlayTween)
      .Op("ReverseTween", &UISpriteTween::ReverseTween)
      .Op("ToggleTween", &UISpriteTween::ToggleTween)
      .Op("Reset", &UISpriteTween::Reset)
      .Op(kForward.start, [](UISpriteTween& s) { s.OnStart.Invoke(); })
      .Op(kReverse.start, [](UISpriteTween& s) { s.OnStartReverse.Invoke(); })
      // The engine delivers a number; dropping its fraction gives every frame
      // an equal share of the run.
      .Op(kForward.update, [](UISpriteTween& s, float position) { s.ShowFrame(int32_t(std::floor(position))); })
      .Op(kForward.complete, [](UISpriteTween& s) { s.OnCompleted.Invoke(); })
      .Op(kReverse.complete, [](UISpriteTween& s) { s.OnCompletedReverse.Invoke(); });
}

void UISpriteTween::Start() {
  image = Element<Image>("Image");
  if (image && !ImageSpriteList.empty()) image->sprite = ImageSpriteList[0];
}

// The reset is done on the way out, so the first sprite is already in place when the element is
// next shown.
void UISpriteTween::OnDisable() {
  AutoLaunched = Played = false;
  if (image && !ImageSpriteList.empty()) image->sprite = ImageSpriteList[0];
}

void UISpriteTween::Reset() {
  // Guards the index 0 below. Played is not changed, so a list that was played forward can still
  // be reversed after this.
  if (ImageSpriteList.empty()) return;
  image = Element<Image>("Image");
  if (image) image->sprite = ImageSpriteList[0];
}

bool UISpriteTween::Ready() {
  if (!Element<Image>("Image")) return false;
  if (ImageSpriteList.empty()) {
    ReportMissing("sprite in ImageSpriteList");
    return false;
  }
  return true;
}

void UISpriteTween::PlayTween() {
  if (Played || !Ready()) return;
  Run(true);
  Played = true;
}

void UISpriteTween::ReverseTween() {
  if (!Played || !Ready()) return;
  Run(false);
  Played = false;
}

void UISpriteTween::Run(bool forward) {
  const auto n = static_cast<int32_t>(ImageSpriteList.size());
  const TweenTiming timing{Delay, Duration, EaseType::Linear, Loop, IgnoreTimeScale};
  // The far end is the count, one past the last index. Four sprites over 2 seconds run from 0 to 4
  // and get half a second each; an end of 3 would show the last one only at the final instant.
  // This also depends on the linear easing.
  StartValueTween(forward ? 0 : n, forward ? n : 0, timing, forward ? kForward : kReverse);
}

void UISpriteTween::ShowFrame(int32_t position) {
  Image* shown = image.get();
  // The count itself is a normal value here: with four sprites, 4 arrives at the end of a forward
  // run and is dropped, which leaves the last sprite showing. The test also covers a list that was
  // shortened during a run.
  if (!shown || position < 0 || position >= static_cast<int32_t>(ImageSpriteList.size())) return;
  shown->sprite = ImageSpriteList[static_cast<size_t>(position)];
}

}  // namespace picturn
