// The tween engine's passes over its whole pool are plain loops over columns
// of numbers: GCC may vectorise loops of any length, not only those that
// leave no remainder (its -O2 default), and work out both sides of a choice
// between numbers (the game never turns floating-point traps on). Set here,
// before any include, so that every function of this file (the inline ones
// of the headers too) is compiled alike, and out of clang tools' sight.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("vect-cost-model=dynamic", "no-trapping-math")
#endif
#include "engine/tween/Easing.h"

#include <array>
#include <utility>

namespace picturn {
namespace {

constexpr std::array<std::string_view, kEaseCurveCount> kNames = {
    "easeInQuad",     "easeOutQuad",      "easeInOutQuad",  "easeInCubic", "easeOutCubic",  "easeInOutCubic",
    "easeInQuart",    "easeOutQuart",     "easeInOutQuart", "easeInQuint", "easeOutQuint",  "easeInOutQuint",
    "easeInSine",     "easeOutSine",      "easeInOutSine",  "easeInExpo",  "easeOutExpo",   "easeInOutExpo",
    "easeInCirc",     "easeOutCirc",      "easeInOutCirc",  "linear",      "spring",        "easeInBounce",
    "easeOutBounce",  "easeInOutBounce",  "easeInBack",     "easeOutBack", "easeInOutBack", "easeInElastic",
    "easeOutElastic", "easeInOutElastic",
};

// One curve over many values: the curve a constant, its ends as in Ease. The
// formula sees t brought into [0, 1] and is then set aside at the ends, so
// the loop has no branch and the plain curves are computed side by side.
template <int C>
void EachOf(float* t, size_t count) {
  for (size_t k = 0; k < count; ++k) {
    const float x = t[k];
    const float inside = x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f;
    const float y = EaseFormula<static_cast<EaseCurve>(C)>(inside);
    t[k] = x > 0.0f ? (x >= 1.0f ? 1.0f : y) : 0.0f;
  }
}

constexpr auto kEach = []<int... C>(std::integer_sequence<int, C...>) {
  return std::array<void (*)(float*, size_t), sizeof...(C)>{&EachOf<C>...};
}
(std::make_integer_sequence<int, kEaseCurveCount>());

}  // namespace

void EaseEach(EaseCurve curve, float* t, size_t count) {
  const auto c = static_cast<size_t>(curve);
  if (c < kEach.size()) kEach[c](t, count);
}

std::optional<EaseCurve> ParseEaseCurve(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<EaseCurve>(i);
  return std::nullopt;
}

std::string_view EaseCurveName(EaseCurve curve) {
  const auto i = static_cast<size_t>(curve);
  return i < kNames.size() ? kNames[i] : std::string_view();
}

}  // namespace picturn
