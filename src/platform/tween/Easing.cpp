/*
 * Turns curve names into EaseCurve values and back through one table, indexed by the enum's
 * number.
 */
#include "platform/tween/Easing.h"

#include <array>

namespace picturn {
namespace {

// Must keep the order of EaseCurve, since both lookups cast between index and enum: "linear"
// stands at 21, the value of EaseCurve::Linear.
constexpr std::array<std::string_view, kEaseCurveCount> kNames = {
    "easeInQuad",     "easeOutQuad",      "easeInOutQuad",  "easeInCubic", "easeOutCubic",  "easeInOutCubic",
    "easeInQuart",    "easeOutQuart",     "easeInOutQuart", "easeInQuint", "easeOutQuint",  "easeInOutQuint",
    "easeInSine",     "easeOutSine",      "easeInOutSine",  "easeInExpo",  "easeOutExpo",   "easeInOutExpo",
    "easeInCirc",     "easeOutCirc",      "easeInOutCirc",  "linear",      "spring",        "easeInBounce",
    "easeOutBounce",  "easeInOutBounce",  "easeInBack",     "easeOutBack", "easeInOutBack", "easeInElastic",
    "easeOutElastic", "easeInOutElastic",
};

}  // namespace

std::optional<EaseCurve> ParseEaseCurve(std::string_view name) {
  // The match is exact, capitals included.
  for (size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<EaseCurve>(i);
  return std::nullopt;
}

std::string_view EaseCurveName(EaseCurve curve) {
  const auto i = static_cast<size_t>(curve);
  // A number beyond the table, cast to EaseCurve, gives an empty name.
  return i < kNames.size() ? kNames[i] : std::string_view();
}

}  // namespace picturn
