#pragma once
// The easing curves the tweens run through: Penner's in, out and in-out of
// quad, cubic, quart, quint, sine, circ, back and elastic from glm's easing, expo,
// Penner's bounce, the straight line and our own spring. Every curve gives exactly 0
// at t = 0 and exactly 1 at t = 1, so a tween's ends are exact.
#include <cmath>
#include <cstddef>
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

// One curve's formula, for t in [0, 1], the curve known when compiling.
template <EaseCurve C>
inline float EaseFormula(float t) {
  if constexpr (C == EaseCurve::InQuad) return glm::quadraticEaseIn(t);
  else if constexpr (C == EaseCurve::OutQuad) return glm::quadraticEaseOut(t);
  else if constexpr (C == EaseCurve::InOutQuad) return glm::quadraticEaseInOut(t);
  else if constexpr (C == EaseCurve::InCubic) return glm::cubicEaseIn(t);
  else if constexpr (C == EaseCurve::OutCubic) return glm::cubicEaseOut(t);
  else if constexpr (C == EaseCurve::InOutCubic) return glm::cubicEaseInOut(t);
  else if constexpr (C == EaseCurve::InQuart) return glm::quarticEaseIn(t);
  else if constexpr (C == EaseCurve::OutQuart) return glm::quarticEaseOut(t);
  else if constexpr (C == EaseCurve::InOutQuart) return glm::quarticEaseInOut(t);
  else if constexpr (C == EaseCurve::InQuint) return glm::quinticEaseIn(t);
  else if constexpr (C == EaseCurve::OutQuint) return glm::quinticEaseOut(t);
  else if constexpr (C == EaseCurve::InOutQuint) return glm::quinticEaseInOut(t);
  else if constexpr (C == EaseCurve::InSine) return glm::sineEaseIn(t);
  else if constexpr (C == EaseCurve::OutSine) return glm::sineEaseOut(t);
  else if constexpr (C == EaseCurve::InOutSine) return glm::sineEaseInOut(t);
  // glm's expo curves with 2^x by exp2 in place of pow: the same numbers,
  // at a third of the cost (the default curve of every tween).
  else if constexpr (C == EaseCurve::InExpo) return std::exp2(10.0f * (t - 1.0f));
  else if constexpr (C == EaseCurve::OutExpo) return OutExpoEase(t);
  else if constexpr (C == EaseCurve::InOutExpo)
    return t < 0.5f ? 0.5f * std::exp2(20.0f * t - 10.0f) : 1.0f - 0.5f * std::exp2(10.0f - 20.0f * t);
  else if constexpr (C == EaseCurve::InCirc) return glm::circularEaseIn(t);
  else if constexpr (C == EaseCurve::OutCirc) return glm::circularEaseOut(t);
  else if constexpr (C == EaseCurve::InOutCirc) return glm::circularEaseInOut(t);
  else if constexpr (C == EaseCurve::Linear) return t;
  else if constexpr (C == EaseCurve::Spring) return SpringEase(t);
  else if constexpr (C == EaseCurve::InBounce) return 1.0f - BounceOutEase(1.0f - t);
  else if constexpr (C == EaseCurve::OutBounce) return BounceOutEase(t);
  else if constexpr (C == EaseCurve::InOutBounce)
    return t < 0.5f ? 0.5f - 0.5f * BounceOutEase(1.0f - 2.0f * t) : 0.5f + 0.5f * BounceOutEase(2.0f * t - 1.0f);
  else if constexpr (C == EaseCurve::InBack) return glm::backEaseIn(t);
  else if constexpr (C == EaseCurve::OutBack) return glm::backEaseOut(t);
  else if constexpr (C == EaseCurve::InOutBack) return glm::backEaseInOut(t);
  else if constexpr (C == EaseCurve::InElastic) return glm::elasticEaseIn(t);
  else if constexpr (C == EaseCurve::OutElastic) return glm::elasticEaseOut(t);
  else return glm::elasticEaseInOut(t);
}

// The curve at t, for t in [0, 1]; outside that, the nearer end.
inline float Ease(EaseCurve curve, float t) {
  if (!(t > 0.0f)) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  switch (curve) {
    case EaseCurve::InQuad: return EaseFormula<EaseCurve::InQuad>(t);
    case EaseCurve::OutQuad: return EaseFormula<EaseCurve::OutQuad>(t);
    case EaseCurve::InOutQuad: return EaseFormula<EaseCurve::InOutQuad>(t);
    case EaseCurve::InCubic: return EaseFormula<EaseCurve::InCubic>(t);
    case EaseCurve::OutCubic: return EaseFormula<EaseCurve::OutCubic>(t);
    case EaseCurve::InOutCubic: return EaseFormula<EaseCurve::InOutCubic>(t);
    case EaseCurve::InQuart: return EaseFormula<EaseCurve::InQuart>(t);
    case EaseCurve::OutQuart: return EaseFormula<EaseCurve::OutQuart>(t);
    case EaseCurve::InOutQuart: return EaseFormula<EaseCurve::InOutQuart>(t);
    case EaseCurve::InQuint: return EaseFormula<EaseCurve::InQuint>(t);
    case EaseCurve::OutQuint: return EaseFormula<EaseCurve::OutQuint>(t);
    case EaseCurve::InOutQuint: return EaseFormula<EaseCurve::InOutQuint>(t);
    case EaseCurve::InSine: return EaseFormula<EaseCurve::InSine>(t);
    case EaseCurve::OutSine: return EaseFormula<EaseCurve::OutSine>(t);
    case EaseCurve::InOutSine: return EaseFormula<EaseCurve::InOutSine>(t);
    case EaseCurve::InExpo: return EaseFormula<EaseCurve::InExpo>(t);
    case EaseCurve::OutExpo: return EaseFormula<EaseCurve::OutExpo>(t);
    case EaseCurve::InOutExpo: return EaseFormula<EaseCurve::InOutExpo>(t);
    case EaseCurve::InCirc: return EaseFormula<EaseCurve::InCirc>(t);
    case EaseCurve::OutCirc: return EaseFormula<EaseCurve::OutCirc>(t);
    case EaseCurve::InOutCirc: return EaseFormula<EaseCurve::InOutCirc>(t);
    case EaseCurve::Linear: return EaseFormula<EaseCurve::Linear>(t);
    case EaseCurve::Spring: return EaseFormula<EaseCurve::Spring>(t);
    case EaseCurve::InBounce: return EaseFormula<EaseCurve::InBounce>(t);
    case EaseCurve::OutBounce: return EaseFormula<EaseCurve::OutBounce>(t);
    case EaseCurve::InOutBounce: return EaseFormula<EaseCurve::InOutBounce>(t);
    case EaseCurve::InBack: return EaseFormula<EaseCurve::InBack>(t);
    case EaseCurve::OutBack: return EaseFormula<EaseCurve::OutBack>(t);
    case EaseCurve::InOutBack: return EaseFormula<EaseCurve::InOutBack>(t);
    case EaseCurve::InElastic: return EaseFormula<EaseCurve::InElastic>(t);
    case EaseCurve::OutElastic: return EaseFormula<EaseCurve::OutElastic>(t);
    case EaseCurve::InOutElastic: return EaseFormula<EaseCurve::InOutElastic>(t);
  }
  return t;
}

// Ease(curve, t) of each of count values, in place: the same numbers as one
// call each, at less cost, since the curve is chosen once for them all and the
// plain curves are worked out several values at a time.
void EaseEach(EaseCurve curve, float* t, size_t count);

}  // namespace picturn
