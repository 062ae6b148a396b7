// What a picture change adds to its frame, on the game's own scene and the
// software renderer at 1280 x 720, against the 16.7 ms of a frame at 60 Hz:
// the set-up of the next-picture press (picture, the tile textures of its
// level cut, video, two clips) and the uploads of the new textures when it
// is drawn, at every level of both puzzles (2 x 2 to 4 x 4 tiles, 2 to 4
// rings; 3 is the game's own board).
//   cold:     the set-up loads everything itself (nothing prepared ahead)
//   prepared: the frames before it have prepared the next picture, one
//             medium a frame, with the picture decoded off the frame
// Beside it: an ordinary frame (the software renderer's drawing, which is
// no part of the change) and the slowest of the frames that prepare.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Frame.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/platform/headless/HeadlessBackend.h"
#include "game/puzzles/PuzzleScreen.h"

namespace picturn {
namespace {

const std::filesystem::path kAssets = std::filesystem::path(PICTURN_SOURCE_DIR) / "assets";
constexpr double kFrameMs = 1000.0 / 60.0;

class Game {
 public:
  Game(const char* screen, int64_t level) {
    std::string error;
    BackendOptions options;
    options.width = 1280;
    options.height = 720;
    backend_ = HeadlessBackend::Create(options, error);
    WorldOptions o;
    o.assetsRoot = kAssets / "resources";
    o.logToConsole = false;
    o.fixedClock = true;
    o.seed = 99;
    world_ = std::make_unique<World>(o);
    ok_ = backend_ && LoadScene(*world_, kAssets / "scenes/main.scene.json").ok;
    if (!ok_) return;
    world_->prefs().SetString("level_choice", level == 2 ? "2-3" : level == 4 ? "6+" : "4-5");
    Frame();
    GameObject* s = world_->Find(std::string("Canvas/") + screen);
    s->SetActive(true);
    puzzle_ = static_cast<PuzzleScreen*>(s->component(1));
    Frame();
  }
  bool ok() const { return ok_ && puzzle_; }
  PuzzleScreen& puzzle() { return *puzzle_; }
  double Frame() {
    const auto start = std::chrono::steady_clock::now();
    RunFrame(*world_, *backend_);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  // A press of the next-picture control (the set-up), then the frame that
  // shows its result (drawing, with the new textures' uploads).
  void ChangePicture(double& setUpMs, double& frameMs) {
    const auto start = std::chrono::steady_clock::now();
    puzzle_->PressNextImage();
    setUpMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    frameMs = Frame();
  }

 private:
  std::unique_ptr<HeadlessBackend> backend_;
  std::unique_ptr<World> world_;
  PuzzleScreen* puzzle_ = nullptr;
  bool ok_ = false;
};

// state.range(0): 0 the ring puzzle, 1 the tile puzzle; state.range(1): the level.
void Run(benchmark::State& state, bool prepared) {
  Game game(state.range(0) == 0 ? "CircularPuzzle" : "SquarePuzzle", state.range(1));
  if (!game.ok()) return state.SkipWithError("the game's scene does not load");
  if (game.puzzle().level() != state.range(1)) return state.SkipWithError("the board is not at the level asked");
  game.puzzle().prepareAhead = prepared;
  double worst = 0, total = 0, worstPreparing = 0, worstFrame = 0, ordinaryTotal = 0;
  int64_t changes = 0;
  for (auto _ : state) {
    // A child looks at the picture for a while; with preparing on, the next
    // picture gets ready meanwhile. The last of these frames is the measure
    // of an ordinary frame, drawing and all.
    double ordinary = 0;
    for (int i = 0; i < 8; ++i) {
      ordinary = game.Frame();
      if (i < 7) worstPreparing = std::max(worstPreparing, ordinary);
    }
    double setUp = 0, frame = 0;
    game.ChangePicture(setUp, frame);
    // What the change adds to its frame: the set-up, and the uploads the
    // drawing makes beyond an ordinary frame's.
    const double cost = setUp + std::max(0.0, frame - ordinary);
    state.SetIterationTime(cost / 1000.0);
    worst = std::max(worst, cost);
    worstFrame = std::max(worstFrame, setUp + frame);
    total += cost;
    ordinaryTotal += ordinary;
    ++changes;
  }
  const double n = double(std::max<int64_t>(changes, 1));
  state.counters["change_mean_ms"] = total / n;
  state.counters["change_worst_ms"] = worst;
  state.counters["whole_frame_worst_ms"] = worstFrame;
  state.counters["ordinary_frame_ms"] = ordinaryTotal / n;
  if (prepared) state.counters["preparing_frame_worst_ms"] = worstPreparing;
  state.counters["budget_ms"] = kFrameMs;
}

void BM_PictureChangeCold(benchmark::State& state) { Run(state, false); }
void BM_PictureChangePrepared(benchmark::State& state) { Run(state, true); }

BENCHMARK(BM_PictureChangeCold)
    ->ArgNames({"tiles", "level"})
    ->ArgsProduct({{0, 1}, {2, 3, 4}})
    ->UseManualTime()
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PictureChangePrepared)
    ->ArgNames({"tiles", "level"})
    ->ArgsProduct({{0, 1}, {2, 3, 4}})
    ->UseManualTime()
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace picturn

BENCHMARK_MAIN();
