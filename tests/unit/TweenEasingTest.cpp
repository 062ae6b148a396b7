/*
 * Checks the tween easing functions against equations worked out separately, then checks the names
 * that scripts and scene files use for curves and loops. Reference gives a curve's value in double
 * precision from the small helpers above it, and the first test compares Ease with it at points
 * inside the run and checks the ends for exact equality. The batch call EaseEach is then held to
 * Ease bit for bit. Spring has no reference equation and is judged by its shape. The last two
 * tests tie names and numbers to the enum members, through TweenKeys and through FieldTraits
 * loading.
 */
#include "engine/tween/Easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/reflect/Contexts.h"
#include "engine/reflect/FieldTraits.h"
#include "game/motion/TweenKeys.h"
#include "support/TestWorld.h"

namespace picturn {
namespace {

// Penner's equations with start 0, change 1 and duration 1, written out
// here in double precision, apart from the engine's own code.
constexpr double kPi = 3.14159265358979323846;
// Sets how far the back curves swing past their ends: with this value BackIn dips to about -0.1,
// near t = 0.42.
constexpr double kBack = 1.70158;

double BounceOut(double t) {
  if (t < 1 / 2.75) return 7.5625 * t * t;
  if (t < 2 / 2.75) {
    t -= 1.5 / 2.75;
    return 7.5625 * t * t + 0.75;
  }
  if (t < 2.5 / 2.75) {
    t -= 2.25 / 2.75;
    return 7.5625 * t * t + 0.9375;
  }
  t -= 2.625 / 2.75;
  return 7.5625 * t * t + 0.984375;
}
// In-out: the in curve over the first half, the out curve over the second.
double InOut(const std::function<double(double)>& in, const std::function<double(double)>& out, double t) {
  // Exactly 0.5 takes the second branch, where out(0) = 0 gives 0.5, the same value the first half
  // reaches with in(1) = 1.
  return t < 0.5 ? in(2 * t) / 2 : 0.5 + out(2 * t - 1) / 2;
}
double BackIn(double t, double s) { return t * t * ((s + 1) * t - s); }
// The mirror of BackIn, equal to 1 - BackIn(1 - t, s), so it overshoots 1 by as much as BackIn
// dips below 0.
double BackOut(double t, double s) {
  t -= 1;
  return t * t * ((s + 1) * t + s) + 1;
}
// The elastic curves are the closed-form variant: a sine of 13/4 turns
// under Penner's exponential envelope.
double ElasticIn(double t) { return std::sin(13 * kPi / 2 * t) * std::pow(2, 10 * (t - 1)); }
// At t = 0 the sine is -1 and cancels the added 1; at t = 1 the sine term vanishes and leaves 1.
double ElasticOut(double t) { return std::sin(-13 * kPi / 2 * (t + 1)) * std::pow(2, -10 * t) + 1; }

// Meant for t from 0 to 1; outside that the circular curves would take the root of a negative
// number.
double Reference(EaseCurve c, double t) {
  auto pw = [](double t, int n) { return std::pow(t, n); };
  switch (c) {
    case EaseCurve::InQuad: return t * t;
    case EaseCurve::OutQuad: return -t * (t - 2);
    case EaseCurve::InOutQuad: return t < 0.5 ? 2 * t * t : -0.5 * ((2 * t - 1) * (2 * t - 3) - 1);
    case EaseCurve::InCubic: return pw(t, 3);
    case EaseCurve::OutCubic: return pw(t - 1, 3) + 1;
    case EaseCurve::InOutCubic: return t < 0.5 ? 0.5 * pw(2 * t, 3) : 0.5 * (pw(2 * t - 2, 3) + 2);
    case EaseCurve::InQuart: return pw(t, 4);
    case EaseCurve::OutQuart: return -(pw(t - 1, 4) - 1);
    case EaseCurve::InOutQuart: return t < 0.5 ? 0.5 * pw(2 * t, 4) : -0.5 * (pw(2 * t - 2, 4) - 2);
    case EaseCurve::InQuint: return pw(t, 5);
    case EaseCurve::OutQuint: return pw(t - 1, 5) + 1;
    case EaseCurve::InOutQuint: return t < 0.5 ? 0.5 * pw(2 * t, 5) : 0.5 * (pw(2 * t - 2, 5) + 2);
    case EaseCurve::InSine: return 1 - std::cos(t * kPi / 2);
    case EaseCurve::OutSine: return std::sin(t * kPi / 2);
    case EaseCurve::InOutSine: return -0.5 * (std::cos(kPi * t) - 1);
    // The power alone gives 2^-10, about 0.00098, at t = 0, so the start has to be set apart.
    case EaseCurve::InExpo: return t == 0 ? 0 : std::pow(2, 10 * (t - 1));
    case EaseCurve::OutExpo: return t == 1 ? 1 : 1 - std::pow(2, -10 * t);
    case EaseCurve::InOutExpo:
      if (t == 0 || t == 1) return t;
      return t < 0.5 ? 0.5 * std::pow(2, 10 * (2 * t - 1)) : 0.5 * (2 - std::pow(2, -10 * (2 * t - 1)));
    case EaseCurve::InCirc: return 1 - std::sqrt(1 - t * t);
    case EaseCurve::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
    case EaseCurve::InOutCirc:
      return t < 0.5 ? -0.5 * (std::sqrt(1 - 4 * t * t) - 1) : 0.5 * (std::sqrt(1 - pw(2 * t - 2, 2)) + 1);
    case EaseCurve::Linear: return t;
    case EaseCurve::Spring: return NAN;  // ours: checked by its shape below
    case EaseCurve::InBounce: return 1 - BounceOut(1 - t);
    case EaseCurve::OutBounce: return BounceOut(t);
    case EaseCurve::InOutBounce: return InOut([](double u) { return 1 - BounceOut(1 - u); }, BounceOut, t);
    case EaseCurve::InBack: return BackIn(t, kBack);
    case EaseCurve::OutBack: return BackOut(t, kBack);
    case EaseCurve::InOutBack:
      // The larger factor makup for InOut halving each curve: the dip of about 0.2 comes out as
      // 0.1 again.
      return InOut([](double u) { return BackIn(u, kBack * 1.525); },
                   [](double u) { return BackOut(u, kBack * 1.525); }, t);
    case EaseCurve::InElastic: return ElasticIn(t);
    case EaseCurve::OutElastic: return ElasticOut(t);
    case EaseCurve::InOutElastic: return InOut(ElasticIn, ElasticOut, t);
  }
  // Reached by a curve without a case above; EXPECT_NEAR fails on NaN, so such a curve cannot pass
  // unnoticed.
  return NAN;
}

TEST(TweenEasingTest, EveryCurveEndsExactlyAndFollowsItsEquation) {
  for (int i = 0; i < kEaseCurveCount; ++i) {
    const auto c = static_cast<EaseCurve>(i);
    const std::string name(EaseCurveName(c));
    EXPECT_EQ(Ease(c, 0.0f), 0.0f) << name;  // exactly
    EXPECT_EQ(Ease(c, 1.0f), 1.0f) << name;
    EXPECT_EQ(Ease(c, -0.5f), 0.0f) << name;  // outside the run: the nearer end
    EXPECT_EQ(Ease(c, 1.5f), 1.0f) << name;
    // Its reference is NaN, which would fail every comparison below; the checks of the ends above
    // still cover it.
    if (c == EaseCurve::Spring) continue;
    for (const double t : {0.1, 0.25, 0.5, 0.7, 0.9})
      EXPECT_NEAR(Ease(c, static_cast<float>(t)), Reference(c, t), 2e-5) << name << " at " << t;
  }
}

// The engine eases a curve's tweens together; every curve must give there
// exactly what it gives one value at a time, the ends and beyond included.
TEST(TweenEasingTest, EasingManyAtOnceGivesTheSameNumbersAsOneAtATime) {
  std::vector<float> ts = {-0.5f, -0.0f, 0.0f, 1e-7f, 0.5f, std::nextafter(1.0f, 0.0f), 1.0f, 1.5f};
  for (int i = 1; i < 1000; ++i) ts.push_back(static_cast<float>(i) / 1000.0f);
  for (int c = 0; c < kEaseCurveCount; ++c) {
    const auto curve = static_cast<EaseCurve>(c);
    // EaseEach overwrites its input, so each curve needs a fresh copy while ts keeps the original
    // times.
    std::vector<float> batch = ts;
    EaseEach(curve, batch.data(), batch.size());
    for (size_t k = 0; k < ts.size(); ++k) {
      const float one = Ease(curve, ts[k]);
      // Compares bits because == would take -0.0 and 0.0 for equal.
      EXPECT_EQ(std::memcmp(&batch[k], &one, sizeof one), 0)
          << EaseCurveName(curve) << " at " << ts[k] << ": " << batch[k] << " against " << one;
    }
  }
}

TEST(TweenEasingTest, SpringOvershootsThenSettles) {
  float highest = 0;
  // Samples 0.01 to 0.99 only, leaving out the ends, which are fixed at 0 and 1.
  for (int i = 1; i < 100; ++i) highest = std::max(highest, Ease(EaseCurve::Spring, i / 100.0f));
  EXPECT_GT(highest, 1.05f);
  EXPECT_LT(highest, 1.5f);
  for (int i = 90; i < 100; ++i) EXPECT_NEAR(Ease(EaseCurve::Spring, i / 100.0f), 1.0f, 0.01f) << i;
  EXPECT_LT(Ease(EaseCurve::Spring, 0.1f), 0.5f);  // it starts from rest, not with a jump
}

TEST(TweenKeysTest, NamesOfCurvesAndLoops) {
  EXPECT_EQ(TweenKeys::Ease(EaseType::Linear), "linear");
  EXPECT_EQ(TweenKeys::Ease(EaseType::EaseInOutElastic), "easeInOutElastic");
  EXPECT_EQ(TweenKeys::Loop(LoopType::PingPong), "pingPong");
  EXPECT_EQ(TweenKeys::Loop(LoopType::None), "none");
  EXPECT_EQ(TweenKeys::onCompleteParams, "oncompleteparams");
  EXPECT_EQ(TweenKeys::ignoreTimescale, "ignoretimescale");
  // Every name the vocabulary hands over is the engine's name of the same curve.
  for (int i = 0; i < 32; ++i) {
    // Parsing the name back must give the same index, so EaseType and EaseCurve have to keep the
    // same order for 0 to 31.
    const auto curve = ParseEaseCurve(TweenKeys::Ease(static_cast<EaseType>(i)));
    ASSERT_TRUE(curve.has_value()) << i;
    EXPECT_EQ(static_cast<int>(*curve), i);
  }
}

TEST(TweenKeysTest, SceneFilesNameCurvesByMemberOrNumber) {
  World world(test::TestOptions());
  LoadContext ctx(world);
  // Starts on a value other than the one loaded next, so a load that changes nothing would show.
  EaseType ease = EaseType::Linear;
  FieldTraits<EaseType>::Load(ease, nlohmann::json("EaseOutBounce"), ctx, "/Ease");
  EXPECT_EQ(ease, EaseType::EaseOutBounce);
  FieldTraits<EaseType>::Load(ease, nlohmann::json(31), ctx, "/Ease");
  EXPECT_EQ(ease, EaseType::EaseInOutElastic);
  LoopType loop = LoopType::None;
  FieldTraits<LoopType>::Load(loop, nlohmann::json("PingPong"), ctx, "/Loop");
  EXPECT_EQ(loop, LoopType::PingPong);
  // Has to come before the bad load: errors gather in the shared ctx, and the count of 1 below
  // relies on none so far.
  EXPECT_TRUE(ctx.errors.empty());
  // The number 3 names no loop type and must be reported as an error.
  FieldTraits<LoopType>::Load(loop, nlohmann::json(3), ctx, "/Loop");
  EXPECT_EQ(ctx.errors.size(), 1u);
}

}  // namespace
}  // namespace picturn
