// The menu's frame as the game runs it headless (the real main scene, SDL's
// software renderer at 1280 x 720, frames of 1/60 s through the game's own
// frame function), in motion against the same menu standing still, in one run:
//   in motion: the menu shown anew every 3 s, so that its fade and the
//     title's bounce come round again and again, the puzzle buttons breathing;
//   still: every motion of the menu over and stopped, the buttons at rest.
// Each benchmark also counts the frames' CPU time at p50, p99 and the worst
// (the title's bounce is under a third of the frames in motion, so p99 is a
// bouncing frame). scripts/bench prints the ratio from medians.
//   build/default/bench/menu_bench --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "app/Frame.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/platform/headless/HeadlessBackend.h"
#include "engine/tween/TweenEngine.h"

namespace picturn {
namespace {

constexpr int kShowAgainFrames = 180;  // 3 s of menu between two showings
constexpr const char* kMotions[] = {"Canvas/Menu", "Canvas/Menu/Title", "Canvas/Menu/ButtonRing",
                                    "Canvas/Menu/ButtonTiles"};

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

class Menu {
 public:
  Menu() {
    std::string error;
    backend_ = HeadlessBackend::Create(BackendOptions{}, error);
    if (!backend_) {
      std::fprintf(stderr, "the headless backend cannot start: %s\n", error.c_str());
      return;
    }
    WorldOptions o;
    o.logToConsole = false;
    o.assetsRoot = std::filesystem::path(PICTURN_SOURCE_DIR) / "assets/resources";
    o.fixedClock = true;
    o.simulatedAudio = true;
    o.seed = 1;
    world_ = std::make_unique<World>(o);
    const auto loaded = LoadScene(*world_, std::filesystem::path(PICTURN_SOURCE_DIR) / "assets/scenes/main.scene.json");
    if (!loaded) {
      for (const std::string& e : loaded.errors) std::fprintf(stderr, "%s\n", e.c_str());
      world_.reset();
      return;
    }
    menu_ = world_->Find("Canvas/Menu");
    for (int i = 0; i < 3; ++i) Frame();  // fonts opened, pictures uploaded
  }
  ~Menu() {
    world_.reset();  // textures go before their renderer
    backend_.reset();
  }
  bool ready() const { return world_ && menu_; }

  // One frame; its CPU time in seconds.
  double Frame() {
    const double start = ThreadSeconds();
    RunFrame(*world_, *backend_);
    return ThreadSeconds() - start;
  }

  // The menu shown again, as when a child comes back from a puzzle.
  void ShowAgain() {
    menu_->SetActive(false);
    menu_->SetActive(true);
  }

  // Lets every motion of the menu run out, then stops the breathing with the buttons at rest.
  void StandStill() {
    for (int i = 0; i < 120; ++i) Frame();
    for (const char* path : kMotions)
      if (GameObject* g = world_->Find(path)) {
        world_->Get<TweenEngine>().Stop(*g);
        g->transform().SetLocalScale({1, 1, 1});
      }
  }

 private:
  std::unique_ptr<HeadlessBackend> backend_;
  std::unique_ptr<World> world_;
  GameObject* menu_ = nullptr;
};

void Report(benchmark::State& state, std::vector<double>& frames) {
  if (frames.empty()) return;
  std::sort(frames.begin(), frames.end());
  const auto at = [&](double q) { return frames[std::min(frames.size() - 1, size_t(q * double(frames.size())))]; };
  state.counters["p50_ms"] = at(0.50) * 1e3;
  state.counters["p99_ms"] = at(0.99) * 1e3;
  state.counters["worst_ms"] = frames.back() * 1e3;
}

void BM_MenuInMotion(benchmark::State& state) {
  Menu menu;
  if (!menu.ready()) return state.SkipWithError("the main scene does not load");
  std::vector<double> frames;
  frames.reserve(1 << 16);
  int n = 0;
  for (auto _ : state) {
    if (n++ % kShowAgainFrames == 0) menu.ShowAgain();
    frames.push_back(menu.Frame());
  }
  Report(state, frames);
}

void BM_MenuStill(benchmark::State& state) {
  Menu menu;
  if (!menu.ready()) return state.SkipWithError("the main scene does not load");
  menu.StandStill();
  std::vector<double> frames;
  frames.reserve(1 << 16);
  for (auto _ : state) frames.push_back(menu.Frame());
  Report(state, frames);
}

// Whole showings of the menu in motion, so that every repetition holds as many bouncing frames.
BENCHMARK(BM_MenuInMotion)->Unit(benchmark::kMillisecond)->Iterations(4 * kShowAgainFrames);
BENCHMARK(BM_MenuStill)->Unit(benchmark::kMillisecond)->Iterations(4 * kShowAgainFrames);

}  // namespace
}  // namespace picturn

BENCHMARK_MAIN();
