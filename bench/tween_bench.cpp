// The tween engine against tweeny and against a plain struct-of-arrays loop
// (the floor): running float tweens advanced by one frame of 1/60 s, with the
// default curve (easeOutExpo) and with the 32 curves mixed at random. Every
// tween lasts 1 to 2 s and starts over when it ends, in all three, so that
// each side pays for wrapping and none idles at its end however long the
// measurement runs. Also the cost of delivering each value by name to a
// component, and the heap allocations a frame makes (counted through a
// replaced operator new). The physical floor under all of them: the bytes a
// frame must move through the engine's columns, read and written with next
// to no arithmetic. scripts/bench reads the medians.
//
//   build/default/bench/tween_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <cstdint>  // tweeny's headers use the fixed-width integers without including them

#include <benchmark/benchmark.h>
#include <tweeny/tweeny.h>

#include <random>
#include <string>
#include <vector>

#include "BenchReceiver.h"
#include "CountingAllocator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/Easing.h"
#include "engine/tween/TweenEngine.h"

using bench::allocations;

namespace picturn {

namespace {

constexpr float kFrame = 1.0f / 60;

// Tween i's length: 1 to 2 s, so every tween wraps within a run of the bench.
float Duration(int64_t i) { return 1.0f + 0.01f * static_cast<float>(i % 97); }

// Tween i's curve: the default one, or one of the 32 drawn at random (the same draw on every side).
std::vector<int> Curves(int64_t n, bool mixed) {
  std::vector<int> curves(static_cast<size_t>(n), static_cast<int>(EaseCurve::OutExpo));
  std::mt19937 random(1);
  if (mixed)
    for (int& c : curves) c = static_cast<int>(random() % kEaseCurveCount);
  return curves;
}

void Report(benchmark::State& state, int64_t tweens, size_t allocs) {
  state.SetItemsProcessed(state.iterations() * tweens);
  // Seconds per tween, printed with its prefix ("6.5n" is 6.5 ns).
  state.counters["seconds_per_tween"] = benchmark::Counter(
      static_cast<double>(tweens), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}

void RunEngine(benchmark::State& state, bool deliver, bool mixed) {
  const int64_t n = state.range(0);
  WorldOptions options;
  options.seed = 1;
  options.fixedClock = true;
  options.logToConsole = false;
  World world(options);
  TweenEngine& engine = world.Get<TweenEngine>();
  // A hundred tweened objects, as a busy screen has, each with its receiver.
  std::vector<GameObject*> objects;
  for (int i = 0; i < 100; ++i) {
    objects.push_back(world.CreateGameObject("Tweened"));
    objects.back()->AddComponent<BenchReceiver>();
  }
  const std::vector<int> curves = Curves(n, mixed);
  for (int64_t i = 0; i < n; ++i) {
    const std::string curve(EaseCurveName(static_cast<EaseCurve>(curves[static_cast<size_t>(i)])));
    // Looping: every tween stays running however long the bench goes.
    if (deliver)
      engine.ValueTo(*objects[i % 100], Hash("from", 0.0f, "to", 1.0f, "time", Duration(i), "easetype", curve,
                                             "looptype", "loop", "onupdate", "Bench_onupdatetween"));
    else
      engine.ValueTo(*objects[i % 100],
                     Hash("from", 0.0f, "to", 1.0f, "time", Duration(i), "easetype", curve, "looptype", "loop"));
  }
  world.BeginFrame(kFrame);
  engine.Update();  // past the frame they were started in
  const size_t before = allocations;
  for (auto _ : state) {
    world.BeginFrame(kFrame);
    engine.Update();
  }
  Report(state, n, allocations - before);
  if (engine.tweenCount() != static_cast<size_t>(n)) state.SkipWithError("tweens ended");
}

void BM_Engine(benchmark::State& state) { RunEngine(state, false, false); }
void BM_EngineMixedCurves(benchmark::State& state) { RunEngine(state, false, true); }
void BM_EngineDeliveringByName(benchmark::State& state) { RunEngine(state, true, false); }

// tweeny's curve nearest to each of ours, in our order (it has no spring).
tweeny::tween<float> TweenyWith(int curve, int duration) {
  using e = tweeny::easing;
  auto t = tweeny::from(0.0f).to(1.0f).during(duration);
  switch (static_cast<EaseCurve>(curve)) {
    case EaseCurve::InQuad: return t.via(e::quadraticIn);
    case EaseCurve::OutQuad: return t.via(e::quadraticOut);
    case EaseCurve::InOutQuad: return t.via(e::quadraticInOut);
    case EaseCurve::InCubic: return t.via(e::cubicIn);
    case EaseCurve::OutCubic: return t.via(e::cubicOut);
    case EaseCurve::InOutCubic: return t.via(e::cubicInOut);
    case EaseCurve::InQuart: return t.via(e::quarticIn);
    case EaseCurve::OutQuart: return t.via(e::quarticOut);
    case EaseCurve::InOutQuart: return t.via(e::quarticInOut);
    case EaseCurve::InQuint: return t.via(e::quinticIn);
    case EaseCurve::OutQuint: return t.via(e::quinticOut);
    case EaseCurve::InOutQuint: return t.via(e::quinticInOut);
    case EaseCurve::InSine: return t.via(e::sinusoidalIn);
    case EaseCurve::OutSine: return t.via(e::sinusoidalOut);
    case EaseCurve::InOutSine: return t.via(e::sinusoidalInOut);
    case EaseCurve::InExpo: return t.via(e::exponentialIn);
    case EaseCurve::OutExpo: return t.via(e::exponentialOut);
    case EaseCurve::InOutExpo: return t.via(e::exponentialInOut);
    case EaseCurve::InCirc: return t.via(e::circularIn);
    case EaseCurve::OutCirc: return t.via(e::circularOut);
    case EaseCurve::InOutCirc: return t.via(e::circularInOut);
    case EaseCurve::Linear: return t.via(e::linear);
    case EaseCurve::Spring: return t.via(e::elasticOut);
    case EaseCurve::InBounce: return t.via(e::bounceIn);
    case EaseCurve::OutBounce: return t.via(e::bounceOut);
    case EaseCurve::InOutBounce: return t.via(e::bounceInOut);
    case EaseCurve::InBack: return t.via(e::backIn);
    case EaseCurve::OutBack: return t.via(e::backOut);
    case EaseCurve::InOutBack: return t.via(e::backInOut);
    case EaseCurve::InElastic: return t.via(e::elasticIn);
    case EaseCurve::OutElastic: return t.via(e::elasticOut);
    case EaseCurve::InOutElastic: return t.via(e::elasticInOut);
  }
  return t.via(e::exponentialOut);
}

void RunTweeny(benchmark::State& state, bool mixed) {
  const int64_t n = state.range(0);
  const std::vector<int> curves = Curves(n, mixed);
  std::vector<tweeny::tween<float>> tweens;
  tweens.reserve(static_cast<size_t>(n));
  // Milliseconds: tweeny keeps durations in 16 bits, so microseconds would wrap.
  for (int64_t i = 0; i < n; ++i)
    tweens.push_back(TweenyWith(curves[static_cast<size_t>(i)], static_cast<int>(Duration(i) * 1000.0f + 0.5f)));
  const int32_t step = 17;  // one frame, to the millisecond
  const size_t before = allocations;
  for (auto _ : state) {
    for (auto& t : tweens) {
      benchmark::DoNotOptimize(t.step(step));
      if (t.progress() >= 1.0f) t.seek(0.0f, true);  // starts over, as a looping tween does
    }
  }
  Report(state, n, allocations - before);
}

void BM_Tweeny(benchmark::State& state) { RunTweeny(state, false); }
void BM_TweenyMixedCurves(benchmark::State& state) { RunTweeny(state, true); }

// The floor: only the arithmetic, over arrays, wrapping as a looping tween does.
void RunPlainLoop(benchmark::State& state, bool mixed) {
  const auto n = static_cast<size_t>(state.range(0));
  const std::vector<int> curveOf = Curves(static_cast<int64_t>(n), mixed);
  std::vector<EaseCurve> curve(n);
  std::vector<float> elapsed(n, 0), duration(n), invDuration(n), from(n, 0), to(n, 1), value(n);
  for (size_t i = 0; i < n; ++i) {
    duration[i] = Duration(static_cast<int64_t>(i));
    invDuration[i] = 1.0f / duration[i];
    curve[i] = static_cast<EaseCurve>(curveOf[i]);
  }
  const size_t before = allocations;
  for (auto _ : state) {
    if (mixed) {
      for (size_t i = 0; i < n; ++i) {
        elapsed[i] += kFrame;
        if (elapsed[i] >= duration[i]) elapsed[i] -= duration[i];
        value[i] = from[i] + (to[i] - from[i]) * Ease(curve[i], elapsed[i] * invDuration[i]);
      }
    } else {
      for (size_t i = 0; i < n; ++i) {
        elapsed[i] += kFrame;
        if (elapsed[i] >= duration[i]) elapsed[i] -= duration[i];
        value[i] = from[i] + (to[i] - from[i]) * OutExpoEase(elapsed[i] * invDuration[i]);
      }
    }
    benchmark::DoNotOptimize(value.data());
    benchmark::ClobberMemory();
  }
  Report(state, static_cast<int64_t>(n), allocations - before);
}

// The memory traffic of a frame: every column the engine keeps for a running
// value tween (TweenEngine's flags, curve, kind and loop bytes; its elapsed,
// endsAt, invDuration, startLag, from, delta and value floats) read once, and
// the two a frame changes (elapsed and value) written, with the least
// arithmetic that still uses each byte.
void BM_ColumnTraffic(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  std::vector<uint8_t> flags(n, 1), curve(n, 2), kind(n, 0), loop(n, 1);
  std::vector<float> elapsed(n, 0), endsAt(n), invDuration(n), startLag(n, 0), from(n, 0), delta(n, 1), value(n);
  for (size_t i = 0; i < n; ++i) {
    endsAt[i] = Duration(static_cast<int64_t>(i));
    invDuration[i] = 1.0f / endsAt[i];
  }
  const size_t before = allocations;
  for (auto _ : state) {
    uint8_t bytes = 0;
    for (size_t i = 0; i < n; ++i) {
      const float t = (elapsed[i] - startLag[i]) + kFrame;
      elapsed[i] = t < endsAt[i] ? t : t - endsAt[i];
      value[i] = from[i] + delta[i] * (t * invDuration[i]);
      bytes |= flags[i] | curve[i] | kind[i] | loop[i];
    }
    benchmark::DoNotOptimize(bytes);
    benchmark::DoNotOptimize(value.data());
    benchmark::ClobberMemory();
  }
  Report(state, static_cast<int64_t>(n), allocations - before);
}

void BM_PlainLoop(benchmark::State& state) { RunPlainLoop(state, false); }
void BM_PlainLoopMixedCurves(benchmark::State& state) { RunPlainLoop(state, true); }

BENCHMARK(BM_Engine)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_EngineMixedCurves)->Arg(10000);
BENCHMARK(BM_EngineDeliveringByName)->Arg(10000);
BENCHMARK(BM_Tweeny)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_TweenyMixedCurves)->Arg(10000);
BENCHMARK(BM_PlainLoop)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_PlainLoopMixedCurves)->Arg(10000);
BENCHMARK(BM_ColumnTraffic)->Arg(10000);

}  // namespace
}  // namespace picturn

BENCHMARK_MAIN();
