#pragma once
// The tween vocabulary the scene files and tween components share: the easing
// curves and loop modes a designer picks, the keys of a tween argument table,
// and the names the tweening engine knows them by.
#include <array>
#include <cstdint>
#include <string>

#include "engine/reflect/Enum.h"
#include "engine/tween/Easing.h"

namespace picturn {

enum class EaseType : int32_t {
  EaseInQuad = 0,
  EaseOutQuad = 1,
  EaseInOutQuad = 2,
  EaseInCubic = 3,
  EaseOutCubic = 4,
  EaseInOutCubic = 5,
  EaseInQuart = 6,
  EaseOutQuart = 7,
  EaseInOutQuart = 8,
  EaseInQuint = 9,
  EaseOutQuint = 10,
  EaseInOutQuint = 11,
  EaseInSine = 12,
  EaseOutSine = 13,
  EaseInOutSine = 14,
  EaseInExpo = 15,
  EaseOutExpo = 16,
  EaseInOutExpo = 17,
  EaseInCirc = 18,
  EaseOutCirc = 19,
  EaseInOutCirc = 20,
  Linear = 21,
  Spring = 22,
  EaseInBounce = 23,
  EaseOutBounce = 24,
  EaseInOutBounce = 25,
  EaseInBack = 26,
  EaseOutBack = 27,
  EaseInOutBack = 28,
  EaseInElastic = 29,
  EaseOutElastic = 30,
  EaseInOutElastic = 31,
};

enum class LoopType : int32_t {
  None = 0,
  Loop = 1,
  PingPong = 2,
};

// Keys of the tween argument table, and the engine's names of the curves and
// loop modes. Static only.
class TweenKeys {
 public:
  TweenKeys() = delete;

  static inline const std::string delay = "delay";
  static inline const std::string time = "time";
  static inline const std::string speed = "speed";
  static inline const std::string from = "from";
  static inline const std::string to = "to";
  static inline const std::string onStart = "onstart";
  static inline const std::string onStartTarget = "onstarttarget";
  static inline const std::string onStartParams = "onstartparams";
  static inline const std::string onUpdate = "onupdate";
  static inline const std::string onUpdateTarget = "onupdatetarget";
  static inline const std::string onUpdateParams = "onupdateparams";
  static inline const std::string onComplete = "oncomplete";
  static inline const std::string onCompleteTarget = "oncompletetarget";
  static inline const std::string onCompleteParams = "oncompleteparams";
  static inline const std::string ignoreTimescale = "ignoretimescale";
  static inline const std::string easeType = "easetype";
  static inline const std::string loopType = "looptype";
  static inline const std::string amount = "amount";

  // Entry i is the engine's name of the curve or loop mode numbered i.
  static inline const std::array<std::string, 32> easeTypes = [] {
    // The engine's own names, in the order of EaseType.
    static_assert(kEaseCurveCount == 32);
    std::array<std::string, 32> names;
    for (int i = 0; i < kEaseCurveCount; ++i) names[size_t(i)] = std::string(EaseCurveName(static_cast<EaseCurve>(i)));
    return names;
  }();
  static inline const std::array<std::string, 3> loopTypes = {"none", "loop", "pingPong"};

  // Scene data holds only members of the enumerations; anything else gives
  // the empty name, which the engine reads as its default.
  static const std::string& Ease(EaseType type) {
    const auto i = static_cast<size_t>(type);
    return i < easeTypes.size() ? easeTypes[i] : Empty();
  }
  static const std::string& Loop(LoopType type) {
    const auto i = static_cast<size_t>(type);
    return i < loopTypes.size() ? loopTypes[i] : Empty();
  }

 private:
  static const std::string& Empty() {
    static const std::string empty;
    return empty;
  }
};

}  // namespace picturn

PICTURN_ENUM(picturn::EaseType, {"EaseInQuad", 0}, {"EaseOutQuad", 1}, {"EaseInOutQuad", 2}, {"EaseInCubic", 3},
             {"EaseOutCubic", 4}, {"EaseInOutCubic", 5}, {"EaseInQuart", 6}, {"EaseOutQuart", 7}, {"EaseInOutQuart", 8},
             {"EaseInQuint", 9}, {"EaseOutQuint", 10}, {"EaseInOutQuint", 11}, {"EaseInSine", 12}, {"EaseOutSine", 13},
             {"EaseInOutSine", 14}, {"EaseInExpo", 15}, {"EaseOutExpo", 16}, {"EaseInOutExpo", 17}, {"EaseInCirc", 18},
             {"EaseOutCirc", 19}, {"EaseInOutCirc", 20}, {"Linear", 21}, {"Spring", 22}, {"EaseInBounce", 23},
             {"EaseOutBounce", 24}, {"EaseInOutBounce", 25}, {"EaseInBack", 26}, {"EaseOutBack", 27},
             {"EaseInOutBack", 28}, {"EaseInElastic", 29}, {"EaseOutElastic", 30}, {"EaseInOutElastic", 31})
PICTURN_ENUM(picturn::LoopType, {"None", 0}, {"Loop", 1}, {"PingPong", 2})
