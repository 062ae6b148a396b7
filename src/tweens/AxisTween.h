#pragma once
// The per-axis tweens: up to three value tweens at once on one property of
// the object's plain transform, one per axis, each with its own switch,
// delay, duration, ease, loop mode and events. Every update writes only its
// own axis into the property as it stands, so the three share it.
// PositionAxisTween, RotationAxisTween and ScaleAxisTween say which property
// and when it is set to From.
#include <array>

#include <glm/vec3.hpp>

#include "platform/base/Event.h"
#include "tweens/TweenComponent.h"

namespace picturn {

class AxisTween : public AutoStartTween {
 public:
  glm::vec3 From{0.0f};
  glm::vec3 To{0.0f};
  bool IgnoreTimeScale = false;
  bool UseXAxis = true;
  float XDelay = 0;
  float XDuration = 0;
  EaseType XEase = EaseType::Linear;
  LoopType XLoop = LoopType::None;
  Event OnStartXAxis;
  Event OnCompletedXAxis;
  bool UseYAxis = true;
  float YDelay = 0;
  float YDuration = 0;
  EaseType YEase = EaseType::Linear;
  LoopType YLoop = LoopType::None;
  Event OnStartYAxis;
  Event OnCompletedYAxis;
  bool UseZAxis = true;
  float ZDelay = 0;
  float ZDuration = 0;
  EaseType ZEase = EaseType::Linear;
  LoopType ZLoop = LoopType::None;
  Event OnStartZAxis;
  Event OnCompletedZAxis;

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

  // The fields and operations of the family, in their order, with the
  // type's own callback names.
  template <class T>
  static void DescribeAxes(TypeBuilder<T>& t, const std::array<TweenCallbacks, 3>& names);

 private:
  void Run(bool forward);
  const std::array<TweenCallbacks, 3>& callbacks_;
};

template <class T>
void AxisTween::DescribeAxes(TypeBuilder<T>& t, const std::array<TweenCallbacks, 3>& names) {
  t.Field("AutoStart", &AxisTween::AutoStart)
      .Field("From", &AxisTween::From)
      .Field("To", &AxisTween::To)
      .Field("IgnoreTimeScale", &AxisTween::IgnoreTimeScale)
      .Field("UseXAxis", &AxisTween::UseXAxis)
      .Field("XDelay", &AxisTween::XDelay)
      .Field("XDuration", &AxisTween::XDuration)
      .Field("XEase", &AxisTween::XEase)
      .Field("XLoop", &AxisTween::XLoop)
      .Field("OnStartXAxis", &AxisTween::OnStartXAxis)
      .Field("OnCompletedXAxis", &AxisTween::OnCompletedXAxis)
      .Field("UseYAxis", &AxisTween::UseYAxis)
      .Field("YDelay", &AxisTween::YDelay)
      .Field("YDuration", &AxisTween::YDuration)
      .Field("YEase", &AxisTween::YEase)
      .Field("YLoop", &AxisTween::YLoop)
      .Field("OnStartYAxis", &AxisTween::OnStartYAxis)
      .Field("OnCompletedYAxis", &AxisTween::OnCompletedYAxis)
      .Field("UseZAxis", &AxisTween::UseZAxis)
      .Field("ZDelay", &AxisTween::ZDelay)
      .Field("ZDuration", &AxisTween::ZDuration)
      .Field("ZEase", &AxisTween::ZEase)
      .Field("ZLoop", &AxisTween::ZLoop)
      .Field("OnStartZAxis", &AxisTween::OnStartZAxis)
      .Field("OnCompletedZAxis", &AxisTween::OnCompletedZAxis)
      .Field("AutoLaunched", &AxisTween::AutoLaunched)
      .Op("PlayTween", &AxisTween::PlayTween)
      .Op("ReverseTween", &AxisTween::ReverseTween)
      .Op(names[0].start, [](AxisTween& s) { s.OnStartXAxis.Invoke(); })
      .Op(names[0].update, &AxisTween::OnUpdateX)
      .Op(names[0].complete, [](AxisTween& s) { s.OnCompletedXAxis.Invoke(); })
      .Op(names[1].start, [](AxisTween& s) { s.OnStartYAxis.Invoke(); })
      .Op(names[1].update, &AxisTween::OnUpdateY)
      .Op(names[1].complete, [](AxisTween& s) { s.OnCompletedYAxis.Invoke(); })
      .Op(names[2].start, [](AxisTween& s) { s.OnStartZAxis.Invoke(); })
      .Op(names[2].update, &AxisTween::OnUpdateZ)
      .Op(names[2].complete, [](AxisTween& s) { s.OnCompletedZAxis.Invoke(); });
}

}  // namespace picturn
