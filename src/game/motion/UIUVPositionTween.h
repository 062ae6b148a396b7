#pragma once
// Scrolls the picture inside a raw image: moves its texture rectangle's
// position between FromXY and ToXY, keeping the rectangle's size. Pause,
// resume, stop and the playing flag as the scale tween has them.
#include <glm/vec2.hpp>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/RawImage.h"
#include "game/motion/TweenComponent.h"

namespace picturn {

class UIUVPositionTween : public ValueTweenComponent<glm::vec2> {
  PICTURN_TYPE(UIUVPositionTween, ValueTweenComponent<glm::vec2>)

 public:
  Event OnStartReverse;
  Event OnCompletedReverse;
  Ref<RawImage> rawImage;
  bool isPlaying = false;

  // Both runs go the whole way between the fields.
  void PlayTween(bool reset = false);
  void ReverseTween();
  void ToggleTween() { Played ? ReverseTween() : PlayTween(false); }
  void SetFrom();
  void SetTo();
  // Back at rest at FromXY with Played clear; running tweens go on.
  void ResetPositions();
  bool IsPlaying() const { return isPlaying; }
  void Pause();
  void Resume();
  void Stop();
  // What a designer's reset does: FromXY and ToXY both at the current position.
  void Reset();

  static constexpr TweenCallbacks kForward = {"UIUVPositionTween_onstarttween", "UIUVPositionTween_onupdatetween",
                                              "UIUVPositionTween_oncompletedtween"};
  static constexpr TweenCallbacks kReverse = {"UIUVPositionTween_onstarttweenreverse",
                                              "UIUVPositionTween_onupdatetweenreverse",
                                              "UIUVPositionTween_oncompletedtweenreverse"};

 protected:
  void OnEnable() override;
  void Start() override;
  void AutoPlay() override { PlayTween(false); }

 private:
  static void Place(RawImage& image, glm::vec2 position);
  void OnUpdateTween(glm::vec2 position);
};

}  // namespace picturn
