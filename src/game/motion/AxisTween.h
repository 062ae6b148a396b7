#pragma once
// The per-axis tweens: up to three value tweens at once on one property of
// the object's plain transform, one per axis, each with its own switch,
// delay, duration, ease, loop mode and events (an AxisSettings). Every update writes only its
// own axis into the property as it stands, so the three share it.
// PositionAxisTween, RotationAxisTween and ScaleAxisTween say which property
// and when it is set to From.
#include <array>

#include <glm/vec3.hpp>

#include "engine/core/Event.h"
#include "game/motion/TweenComponent.h"

namespace picturn {

// One axis's switch, settings of a run and events.
struct AxisSettings {
  bool Use = true;
  float Delay = 0;
  float Duration = 0;
  EaseType Ease = EaseType::Linear;
  LoopType Loop = LoopType::None;
  Event OnStart;
  Event OnCompleted;
};

class AxisTween : public AutoStartTween {
  PICTURN_TYPE(AxisTween, AutoStartTween)

 public:
  glm::vec3 From{0.0f};
  glm::vec3 To{0.0f};
  bool IgnoreTimeScale = false;
  AxisSettings X, Y, Z;

  // A tween per enabled axis, x, y, z; no guard.
  void PlayTween() { Run(true); }
  void ReverseTween() { Run(false); }

  void OnUpdateX(float v) { Write(0, v); }
  void OnUpdateY(float v) { Write(1, v); }
  void OnUpdateZ(float v) { Write(2, v); }

 protected:
  // The callbacks of the x, y and z tweens, named after the type.
  explicit AxisTween(const std::array<TweenCallbacks, 3>& callbacks) : callbacks_(callbacks) {}
  void AutoPlay() override { PlayTween(); }
  // Writes one axis of the property, read as it stands now.
  virtual void Write(int axis, float value) = 0;

  // The engine's callbacks of the x, y and z tweens, registered on each type
  // under its own names.
  template <class T>
  static void DescribeCallbacks(TypeBuilder<T>& t, const std::array<TweenCallbacks, 3>& names);

 private:
  static constexpr AxisSettings AxisTween::*kAxes[3] = {&AxisTween::X, &AxisTween::Y, &AxisTween::Z};
  void Run(bool forward);
  const std::array<TweenCallbacks, 3>& callbacks_;
};

template <class T>
void AxisTween::DescribeCallbacks(TypeBuilder<T>& t, const std::array<TweenCallbacks, 3>& names) {
  t.Op(names[0].start, [](AxisTween& s) { s.X.OnStart.Invoke(); })
      .Op(names[0].update, &AxisTween::OnUpdateX)
      .Op(names[0].complete, [](AxisTween& s) { s.X.OnCompleted.Invoke(); })
      .Op(names[1].start, [](AxisTween& s) { s.Y.OnStart.Invoke(); })
      .Op(names[1].update, &AxisTween::OnUpdateY)
      .Op(names[1].complete, [](AxisTween& s) { s.Y.OnCompleted.Invoke(); })
      .Op(names[2].start, [](AxisTween& s) { s.Z.OnStart.Invoke(); })
      .Op(names[2].update, &AxisTween::OnUpdateZ)
      .Op(names[2].complete, [](AxisTween& s) { s.Z.OnCompleted.Invoke(); });
}

}  // namespace picturn
