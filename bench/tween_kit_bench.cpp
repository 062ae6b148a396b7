// The tween components at work: 10,000 of them running in one World, a mix of
// fades, anchored-position moves, scales and per-axis moves, each on a UI
// element of its own. One iteration is the frame's whole tween step (the
// engine's walk, the delivery by name, each component writing its element),
// beside the engine's bare value tween in the same run: the same number of
// float tweens, delivering nowhere (argument 1: each to a receiver that only
// keeps the value). Reports the time per tween update and the
// heap allocations a frame makes (counted through a replaced operator new).
//
//   build/default/bench/tween_kit_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchReceiver.h"
#include "CountingAllocator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/TweenEngine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/motion/PositionAxisTween.h"
#include "game/motion/UIAlphaTween.h"
#include "game/motion/UIPositionTween.h"
#include "game/motion/UIScaleTween.h"

using bench::allocations;

namespace picturn {

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kComponents = 10000;

WorldOptions Options() {
  WorldOptions o;
  o.seed = 1;
  o.fixedClock = true;
  o.logToConsole = false;
  return o;
}

void Report(benchmark::State& state, size_t tweens, size_t allocs) {
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(tweens));
  // Seconds per tween update, printed with its prefix ("6.5n" is 6.5 ns).
  state.counters["seconds_per_update"] = benchmark::Counter(
      static_cast<double>(tweens), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
  state.counters["tweens"] = static_cast<double>(tweens);
}

// Long runs that loop: every tween keeps running however long the bench goes.
template <class T>
void Settle(T& t, int i) {
  t.Duration = 1000.0f + static_cast<float>(i % 97);
  t.Loop = LoopType::Loop;
}

// Argument 4: the mix, a quarter of each; 0 to 3: all of one kind (fade,
// position, scale, per-axis), to see where the time goes.
void BM_TweenComponents(benchmark::State& state) {
  const int only = static_cast<int>(state.range(0));
  World world(Options());
  TweenEngine& engine = world.Get<TweenEngine>();
  GameObject* screen = world.CreateGameObject("Screen", nullptr, &RectTransform::StaticType());
  static_cast<RectTransform&>(screen->transform()).SetSizeDelta({1920, 1080});
  for (int i = 0; i < kComponents; ++i) {
    GameObject* g = world.CreateGameObject("Element", screen, &RectTransform::StaticType());
    switch (only < 4 ? only : i % 4) {
      case 0: {
        g->AddComponent<CanvasGroup>();
        auto* t = g->AddComponent<UIAlphaTween>();
        Settle(*t, i);
        t->To = 1;
        t->AutoStart = true;
        break;
      }
      case 1: {
        auto* t = g->AddComponent<UIPositionTween>();
        Settle(*t, i);
        t->To = {300, 200};
        t->AutoStart = true;
        break;
      }
      case 2: {
        auto* t = g->AddComponent<UIScaleTween>();
        Settle(*t, i);
        t->To = {2, 2, 1};
        t->AutoStart = true;
        break;
      }
      default: {
        auto* t = g->AddComponent<PositionAxisTween>();
        t->Z.Use = false;
        t->To = {50, 80, 0};
        t->X.Duration = t->Y.Duration = 1000.0f + static_cast<float>(i % 97);
        t->X.Loop = t->Y.Loop = LoopType::Loop;
        t->AutoStart = true;
        break;
      }
    }
  }
  // The first frame binds each component and starts its run; the second
  // begins the runs.
  for (int f = 0; f < 2; ++f) {
    world.BeginFrame(kFrame);
    world.RunStartAndUpdate();
    engine.Update();
  }
  const size_t before = allocations;
  for (auto _ : state) {
    world.BeginFrame(kFrame);
    engine.Update();
  }
  Report(state, engine.tweenCount(), allocations - before);
  const size_t expected = only == 4 ? size_t(kComponents) * 5 / 4 : only == 3 ? 2 * size_t(kComponents) : kComponents;
  if (engine.tweenCount() != expected) state.SkipWithError("not every tween runs");
}

// Argument 0: the bare value tween, delivering nowhere; 1: each delivering
// to a receiver on its own object that only keeps the value.
void BM_BareValueTweens(benchmark::State& state) {
  const bool deliver = state.range(0) == 1;
  World world(Options());
  TweenEngine& engine = world.Get<TweenEngine>();
  std::vector<GameObject*> objects;
  for (int i = 0; i < kComponents; ++i) {
    objects.push_back(world.CreateGameObject("Tweened"));
    if (deliver) objects.back()->AddComponent<BenchReceiver>();
  }
  // As many tweens as the components run (a per-axis component runs two).
  const int n = kComponents * 5 / 4;
  for (int i = 0; i < n; ++i)
    engine.ValueTo(*objects[size_t(i % kComponents)],
                   Hash("from", 0.0f, "to", 1.0f, "time", 1000.0f + static_cast<float>(i % 97), "easetype", "linear",
                        "looptype", "loop", "onupdate", deliver ? "Bench_onupdatetween" : ""));
  world.BeginFrame(kFrame);
  engine.Update();
  const size_t before = allocations;
  for (auto _ : state) {
    world.BeginFrame(kFrame);
    engine.Update();
  }
  Report(state, engine.tweenCount(), allocations - before);
}

BENCHMARK(BM_BareValueTweens)->Unit(benchmark::kMicrosecond)->Arg(0)->Arg(1);
BENCHMARK(BM_TweenComponents)->Unit(benchmark::kMicrosecond)->Arg(4)->Arg(0)->Arg(1)->Arg(2)->Arg(3);

}  // namespace
}  // namespace picturn

BENCHMARK_MAIN();
