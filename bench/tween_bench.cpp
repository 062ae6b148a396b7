// The tween engine against tweeny and against a plain struct-of-arrays loop
// (the floor): running float tweens with easeOutExpo advanced by one frame of
// 1/60 s. Also the cost of delivering each value by name to a component, and
// the heap allocations a frame makes (counted through a replaced operator new).
//
//   build/default/bench/tween_bench --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
#include <cstdint>  // tweeny's headers use the fixed-width integers without including them

#include <benchmark/benchmark.h>
#include <tweeny/tweeny.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/tween/TweenEngine.h"

namespace {
size_t allocations = 0;
}

// Counting replacements of the global allocation functions. GCC pairs the
// inlined malloc and free across them and warns of a mismatch that is not there.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
  ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { operator delete(p); }
void operator delete[](void* p, size_t) noexcept { operator delete(p); }
#pragma GCC diagnostic pop

namespace picturn {

// What a tween component does with a delivered value: keep it.
class BenchReceiver : public Component {
  PICTURN_TYPE(BenchReceiver, Component)
 public:
  float alpha = 0;
  void OnUpdate(float v) { alpha = v; }
};
PICTURN_REGISTER(BenchReceiver)
void BenchReceiver::Describe(TypeBuilder<BenchReceiver>& t) { t.Op("Bench_onupdatetween", &BenchReceiver::OnUpdate); }

namespace {

constexpr float kFrame = 1.0f / 60;

void Report(benchmark::State& state, int64_t tweens, size_t allocs) {
  state.SetItemsProcessed(state.iterations() * tweens);
  state.counters["ns_per_tween"] = benchmark::Counter(
      static_cast<double>(tweens) * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}

void RunEngine(benchmark::State& state, bool deliver) {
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
  for (int64_t i = 0; i < n; ++i) {
    // Long runs, looping: every tween stays running however long the bench goes.
    const float time = 1000.0f + static_cast<float>(i % 97);
    if (deliver)
      engine.ValueTo(*objects[i % 100], Hash("from", 0.0f, "to", 1.0f, "time", time, "easetype", "easeOutExpo",
                                             "looptype", "loop", "onupdate", "Bench_onupdatetween"));
    else
      engine.ValueTo(*objects[i % 100],
                     Hash("from", 0.0f, "to", 1.0f, "time", time, "easetype", "easeOutExpo", "looptype", "loop"));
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

void BM_Engine(benchmark::State& state) { RunEngine(state, false); }
void BM_EngineDeliveringByName(benchmark::State& state) { RunEngine(state, true); }

void BM_Tweeny(benchmark::State& state) {
  const int64_t n = state.range(0);
  std::vector<tweeny::tween<float>> tweens;
  tweens.reserve(n);
  // Durations in microseconds: tweeny steps by whole time units.
  for (int64_t i = 0; i < n; ++i)
    tweens.push_back(tweeny::from(0.0f).to(1.0f).during(1000000000 + static_cast<int>(i % 97))
                         .via(tweeny::easing::exponentialOut));
  const int32_t step = 16667;
  const size_t before = allocations;
  for (auto _ : state) {
    for (auto& t : tweens) benchmark::DoNotOptimize(t.step(step));
  }
  Report(state, n, allocations - before);
}

// The floor: only the arithmetic, over arrays.
void BM_PlainLoop(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  std::vector<float> elapsed(n, 0), invDuration(n), from(n, 0), to(n, 1), value(n);
  for (size_t i = 0; i < n; ++i) invDuration[i] = 1.0f / (1000.0f + static_cast<float>(i % 97));
  const size_t before = allocations;
  for (auto _ : state) {
    for (size_t i = 0; i < n; ++i) {
      elapsed[i] += kFrame;
      const float t = elapsed[i] * invDuration[i];
      value[i] = from[i] + (to[i] - from[i]) * (t >= 1 ? 1.0f : OutExpoEase(t));
    }
    benchmark::DoNotOptimize(value.data());
    benchmark::ClobberMemory();
  }
  Report(state, static_cast<int64_t>(n), allocations - before);
}

BENCHMARK(BM_Engine)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(150000);
BENCHMARK(BM_EngineDeliveringByName)->Arg(10000);
BENCHMARK(BM_Tweeny)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_PlainLoop)->Arg(1000)->Arg(10000)->Arg(100000);

}  // namespace
}  // namespace picturn

BENCHMARK_MAIN();
