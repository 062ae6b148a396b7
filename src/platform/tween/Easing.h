#pragma once
// The easing curves the tweens run through: Penner's in, out and in-out of
// quad, cubic, quart, quint, sine, circ, back and elastic from glm's easing, expo,
// Penner's bounce, the straight line and our own spring. Every curve gives exactly 0
// at t = 0 and exactly 1 at t = 1, so a tween's ends are exact.
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

#include <glm/gtx/easing.hpp>

namespace picturn {

// In the order the scene files number the curves.
enum class EaseCurve : uint8_t {
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InSine,
  OutSine,
  InOutSine,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  Linear,
  Spring,
  InBounce,
  OutBounce,
  InOutBounce,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
};
inline constexpr int kEaseCurveCount = 32;

// "easeOutExpo" -> OutExpo; nothing for a name no curve has.
std::optional<EaseCurve> ParseEaseCurve(std::string_view name);
std::string_view EaseCurveName(EaseCurve curve);

// Penner's bounce: four falling arcs. (glm's bounce is a different curve.)
inline float BounceOutEase(float t) {
  constexpr float k = 7.5625f;
  if (t < 1 / 2.75f) return k * t * t;
  if (t < 2 / 2.75f) {
    t -= 1.5f / 2.75f;
    return k * t * t + 0.75f;
  }
  if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    return k * t * t + 0.9375f;
  }
  t -= 2.625f / 2.75f;
  return k * t * t + 0.984375f;
}

inline float OutExpoEase(float t) { return 1.0f - std::exp2(-10.0f * t); }

// Overshoots the end and settles back onto it: a damped wave whose swing
// shrinks to nothing as t reaches 1.
inline float SpringEase(float t) {
  const float rest = 1.0f - t;
  return 1.0f - rest * rest * rest * std::cos(2.5f * 3.14159265f * t);
}

// The curve at t, for t in [0, 1]; outside that, the nearer end.
inline float Ease(EaseCurve curve, float t) {
  if (!(t > 0.0f)) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  switch (curve) {
    case EaseCurve::InQuad: return glm::quadraticEaseIn(t);
    case EaseCurve::OutQuad: return glm::quadraticEaseOut(t);
    case EaseCurve::InOutQuad: return glm::quadraticEaseInOut(t);
    case EaseCurve::InCubic: return glm::cubicEaseIn(t);
    case EaseCurve::OutCubic: return glm::cubicEaseOut(t);
    case EaseCurve::InOutCubic: return glm::cubicEaseInOut(t);
    case EaseCurve::InQuart: return glm::quarticEaseIn(t);
    case EaseCurve::OutQuart: return glm::quarticEaseOut(t);
    case EaseCurve::InOutQuart: return glm::quarticEaseInOut(t);
    case EaseCurve::InQuint: return glm::quinticEaseIn(t);
    case EaseCurve::OutQuint: return glm::quinticEaseOut(t);
    case EaseCurve::InOutQuint: return glm::quinticEaseInOut(t);
    case EaseCurve::InSine: return glm::sineEaseIn(t);
    case EaseCurve::OutSine: return glm::sineEaseOut(t);
    case EaseCurve::InOutSine: return glm::sineEaseInOut(t);
    // glm's expo curves with 2^x by exp2 in place of pow: the same numbers,
    // at a third of the cost (the default curve of every tween).
    case EaseCurve::InExpo: return std::exp2(10.0f * (t - 1.0f));
    case EaseCurve::OutExpo: return OutExpoEase(t);
    case EaseCurve::InOutExpo:
      return t < 0.5f ? 0.5f * std::exp2(20.0f * t - 10.0f) : 1.0f - 0.5f * std::exp2(10.0f - 20.0f * t);
    case EaseCurve::InCirc: return glm::circularEaseIn(t);
    case EaseCurve::OutCirc: return glm::circularEaseOut(t);
    case EaseCurve::InOutCirc: return glm::circularEaseInOut(t);
    case EaseCurve::Linear: return t;
    case EaseCurve::Spring: return SpringEase(t);
    case EaseCurve::InBounce: return 1.0f - BounceOutEase(1.0f - t);
    case EaseCurve::OutBounce: return BounceOutEase(t);
    case EaseCurve::InOutBounce:
      return t < 0.5f ? 0.5f - 0.5f * BounceOutEase(1.0f - 2.0f * t) : 0.5f + 0.5f * BounceOutEase(2.0f * t - 1.0f);
    case EaseCurve::InBack: return glm::backEaseIn(t);
    case EaseCurve::OutBack: return glm::backEaseOut(t);
    case EaseCurve::InOutBack: return glm::backEaseInOut(t);
    case EaseCurve::InElastic: return glm::elasticEaseIn(t);
    case EaseCurve::OutElastic: return glm::elasticEaseOut(t);
    case EaseCurve::InOutElastic: return glm::elasticEaseInOut(t);
  }
  return t;
}

}  // namespace picturn
