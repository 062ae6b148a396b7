#pragma once
// Shakes its own object: its position, rotation or scale, or any of them at
// once, through the tweening engine's shakes, which leave the object where it
// was. Each kind has its own strength, delay, length and events.
#include <glm/vec3.hpp>

#include "engine/core/Event.h"
#include "game/motion/TweenComponent.h"

namespace picturn {

template <class R>
class RecordBuilder;

class UIShakeTween : public AutoStartTween {
  PICTURN_TYPE(UIShakeTween, AutoStartTween)

 public:
  // The settings of one kind of shake. Position and rotation shake in the
  // scene's units (distance, degrees), the scale shakes the local scale.
  template <int Kind>
  struct ShakeSettings {
    bool isActive = false;
    glm::vec3 Ammount{0.0f};
    float Delay = 0;
    float Duration = 0;
    bool IgnoreTimeScale = false;
    Event OnStart;
    Event OnCompleted;
    static void DescribeRecord(RecordBuilder<ShakeSettings>& r);
  };
  using positionTween = ShakeSettings<0>;
  using rotationTween = ShakeSettings<1>;
  using scaleTween = ShakeSettings<2>;

  positionTween position;
  rotationTween rotation;
  scaleTween scale;

  // Starts every kind that is switched on; no guard.
  void PlayTween();

 protected:
  void OnEnable() override { AutoLaunched = false; }
  void AutoPlay() override { PlayTween(); }
};

}  // namespace picturn
