// What the local ad SDK's test ads cost to draw each frame, on the software
// renderer at 1280 x 720, against the floor of covering the screen once with
// one bare SDL fill: a banner, an interstitial and a rewarded video.
//   build/default/bench/ads_bench
#include <benchmark/benchmark.h>

#include <memory>

#include <SDL.h>

#include "engine/ads/LocalAdSdk.h"
#include "engine/core/Input.h"
#include "engine/core/Render.h"
#include "engine/core/World.h"

namespace picturn {
namespace {

constexpr int kW = 1280, kH = 720;

struct Bench {
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface{
      SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface};
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<World> world;

  enum class Ad { Banner, Interstitial, RewardedVideo };

  explicit Bench(Ad ad) {
    renderer = SDL_CreateSoftwareRenderer(surface.get());
    WorldOptions o;
    o.logToConsole = false;
    o.fixedClock = true;
    world = std::make_unique<World>(o);
    Screen& s = world->Get<Screen>();
    s.width = s.windowWidth = kW;
    s.height = s.windowHeight = kH;
    LocalAdSdk& sdk = world->Get<LocalAdSdk>();
    sdk.settings().loadSeconds = 0;
    sdk.settings().videoSeconds = 1e6f;  // the countdown runs for the whole measurement
    sdk.Initialise("bench");
    if (ad == Ad::Banner) sdk.LoadBanner(AdBannerSize::LargeBanner, AdBannerPosition::Bottom);
    if (ad == Ad::Interstitial) sdk.LoadInterstitial();
    Step();
    if (ad == Ad::Interstitial) sdk.ShowInterstitial();
    if (ad == Ad::RewardedVideo) sdk.ShowRewardedVideo();
    Step();
  }
  ~Bench() {
    world.reset();  // its textures first, then their renderer
    SDL_DestroyRenderer(renderer);
  }
  void Step() {
    world->BeginFrame(1.0 / 60.0);
    world->Get<LocalAdSdk>().Advance();
  }
  void Draw() {
    RenderContext context{*world, renderer, kW, kH};
    world->Get<LocalAdSdk>().Draw(context);
  }
};

void DrawAd(benchmark::State& state, Bench::Ad ad) {
  Bench b(ad);
  for (auto _ : state) {
    b.Step();
    b.Draw();
    benchmark::ClobberMemory();
  }
}

void BM_Banner(benchmark::State& state) { DrawAd(state, Bench::Ad::Banner); }
void BM_Interstitial(benchmark::State& state) { DrawAd(state, Bench::Ad::Interstitial); }
void BM_RewardedVideo(benchmark::State& state) { DrawAd(state, Bench::Ad::RewardedVideo); }

// The floor of a full-screen ad: the screen covered once, nothing else.
void BM_FloorOneFullScreenFill(benchmark::State& state) {
  Bench b(Bench::Ad::Banner);
  const SDL_Rect all{0, 0, kW, kH};
  for (auto _ : state) {
    SDL_SetRenderDrawColor(b.renderer, 30, 58, 95, 255);
    SDL_RenderFillRect(b.renderer, &all);
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_FloorOneFullScreenFill)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Banner)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Interstitial)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RewardedVideo)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace picturn

BENCHMARK_MAIN();
