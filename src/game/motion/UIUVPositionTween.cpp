/*
 * Scrolls a raw image by rewriting the x and y of its texture rectangle. PlayTween and
 * ReverseTween start runs under callback names that Describe registers: updates reach Place
 * through OnUpdateTween, and completions clear isPlaying and raise an event. Played holds the
 * direction last started and steers ToggleTween, while isPlaying also follows Pause and Resume.
 * Updates use the rawImage reference that Start fills in; the other methods look the image up
 * themselves.
 */
#include "game/motion/UIUVPositionTween.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/tween/TweenEngine.h"

namespace picturn {

PICTURN_REGISTER(UIUVPositionTween)

void UIUVPositionTween::Describe(TypeBuilder<UIUVPositionTween>& t) {
  // Scene files name the two ends of the scroll FromXY and ToXY.
  t.HideField("From")
      .HideField("To")
      .Field("FromXY", &UIUVPositionTween::From)
      .Field("ToXY", &UIUVPositionTween::To)
      .Field("OnStartReverse", &UIUVPositionTween::OnStartReverse)
      .Field("OnCompletedReverse", &UIUVPositionTween::OnCompletedReverse)
      .Field("rawImage", &UIUVPositionTween::rawImage)
      .Field("isPlaying", &UIUVPositionTween::isPlaying)
      .Op("PlayTween", &UIUVPositionTween::PlayTween, false)
      .Op("ReverseTween", &UIUVPositionTween::ReverseTween)
      .Op("ToggleTween", &UIUVPositionTween::ToggleTween)
      .Op("SetFrom", &UIUVPositionTween::SetFrom)
      .Op("SetTo", &UIUVPositionTween::SetTo)
      .Op("ResetPositions", &UIUVPositionTween::ResetPositions)
      .Op("Pause", &UIUVPositionTween::Pause)
      .Op("Resume", &UIUVPositionTween::Resume)
      .Op("Stop", &UIUVPositionTween::Stop)
      .Op("Reset", &UIUVPositionTween::Reset)
      .Op(kForward.start, [](UIUVPositionTween& s) { s.OnStart.Invoke(); })
      .Op(kReverse.start, [](UIUVPositionTween& s) { s.OnStartReverse.Invoke(); })
      .Op(kForward.update, &UIUVPositionTween::OnUpdateTween)
      .Op(kReverse.update, &UIUVPositionTween::OnUpdateTween)
      .Op(kForward.complete,
          [](UIUVPositionTween& s) {
            // Cleared before the event, so that a listener which starts another run leaves the
            // flag true.
            s.isPlaying = false;
            s.OnCompleted.Invoke();
          })
      .Op(kReverse.complete, [](UIUVPositionTween& s) {
        s.isPlaying = false;
        s.OnCompletedReverse.Invoke();
      });
}

// Reads the rectangle back and replaces only its corner: (0, 0, 0.5, 1) placed at (0.25, 0)
// becomes (0.25, 0, 0.5, 1).
void UIUVPositionTween::Place(RawImage& image, glm::vec2 position) {
  UiRect r = image.uvRect();  // the size stays as it is now
  r.x = position.x;
  r.y = position.y;
  image.SetUvRect(r);
}

void UIUVPositionTween::OnEnable() {
  AutoLaunched = Played = false;
  if (RawImage* image = Element<RawImage>("RawImage")) Place(*image, From);
}

void UIUVPositionTween::Start() {
  rawImage = Element<RawImage>("RawImage");
  if (rawImage) Place(*rawImage, From);
}

void UIUVPositionTween::PlayTween(bool reset) {
  // Without an image neither flag changes and nothing starts.
  if (!Element<RawImage>("RawImage") || !MayPlay(reset)) return;
  Run(true, kForward);
  Played = isPlaying = true;
}

void UIUVPositionTween::ReverseTween() {
  if (!Element<RawImage>("RawImage") || !MayReverse(false)) return;
  Run(false, kReverse);
  // Cleared as the reverse run starts, so a toggle during it calls PlayTween.
  Played = false;
  isPlaying = true;
}

void UIUVPositionTween::SetFrom() {
  if (RawImage* image = Element<RawImage>("RawImage")) From = {image->uvRect().x, image->uvRect().y};
}

void UIUVPositionTween::SetTo() {
  if (RawImage* image = Element<RawImage>("RawImage")) To = {image->uvRect().x, image->uvRect().y};
}

// With both ends equal a run has no distance to cover until SetFrom or SetTo records another
// position; without an image both ends keep their values.
void UIUVPositionTween::Reset() {
  if (RawImage* image = Element<RawImage>("RawImage")) From = To = {image->uvRect().x, image->uvRect().y};
}

void UIUVPositionTween::ResetPositions() {
  AutoLaunched = Played = false;
  if (RawImage* image = Element<RawImage>("RawImage")) Place(*image, From);
}

void UIUVPositionTween::Pause() {
  isPlaying = false;
  // The engine is given the game object, not one particular run.
  engine().Pause(gameObject());
}

void UIUVPositionTween::Resume() {
  isPlaying = true;
  engine().Resume(gameObject());
}

void UIUVPositionTween::Stop() { engine().Stop(gameObject()); }

// Serves both directions, since Run is told the direction and the position arrives ready to use;
// with no image the value is dropped.
void UIUVPositionTween::OnUpdateTween(glm::vec2 position) {
  if (RawImage* image = rawImage.get()) Place(*image, position);
}

}  // namespace picturn
