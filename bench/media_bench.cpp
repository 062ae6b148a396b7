// Media costs, each beside its floor in the same run:
//   cutting the picture into nine uploaded tiles vs SDL_image's bare decode;
//   decoding one VP9 picture into a render texture vs the video's frame interval;
//   a press's Play until the clip is queued in the mixer vs one frame.
#include <benchmark/benchmark.h>

#include <filesystem>

#include <SDL.h>
#include <SDL_image.h>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioSource.h"
#include "platform/media/Texture.h"
#include "platform/media/VideoDecoder.h"

namespace picturn {
namespace {

const std::filesystem::path kAssets = std::filesystem::path(PICTURN_SOURCE_DIR) / "assets/resources";
const std::filesystem::path kPicture = kAssets / "puzzles/1.png";

WorldOptions BenchOptions() {
  WorldOptions o;
  o.assetsRoot = kAssets;
  o.logToConsole = false;
  return o;
}

void BM_PictureBareDecode(benchmark::State& state) {
  for (auto _ : state) {
    SDL_Surface* s = IMG_Load(kPicture.string().c_str());
    benchmark::DoNotOptimize(s);
    SDL_FreeSurface(s);
  }
}
BENCHMARK(BM_PictureBareDecode)->Unit(benchmark::kMillisecond);

void BM_PictureIntoNineUploadedTiles(benchmark::State& state) {
  World world(BenchOptions());
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
  for (auto _ : state) {
    std::string error;
    auto picture = std::static_pointer_cast<Texture>(Texture::Kind().load(world, kPicture, error));
    const int pw = picture->width() / 3;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        Texture tile(pw, pw);
        tile.SetPixels(0, 0, pw, pw, picture->GetPixels(i * pw, j * pw, pw, pw));
        tile.Apply();
        benchmark::DoNotOptimize(tile.GetSdlTexture(renderer));
      }
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(target);
}
BENCHMARK(BM_PictureIntoNineUploadedTiles)->Unit(benchmark::kMillisecond);

void BM_Vp9PictureIntoRenderTexture(benchmark::State& state) {
  std::string error;
  auto decoder = VideoDecoder::Open(kAssets / "videos/1.webm", error);
  if (!decoder) return state.SkipWithError(error.c_str());
  RenderTexture target(decoder->width(), decoder->height());
  for (auto _ : state) {
    if (!decoder->Next(error)) {
      state.PauseTiming();
      decoder->Rewind(error);
      decoder->Next(error);
      state.ResumeTiming();
    }
    decoder->CopyTo(target, error);
  }
  state.counters["frame_interval_ms"] = 1000.0 / decoder->frameRate();
  state.counters["width"] = decoder->width();
}
BENCHMARK(BM_Vp9PictureIntoRenderTexture)->Unit(benchmark::kMillisecond);

void BM_PressToClipQueuedInMixer(benchmark::State& state) {
  WorldOptions o = BenchOptions();
  o.simulatedAudio = false;  // the real mixer, on the dummy driver without a sound card
  World world(o);
  GameObject* g = world.CreateGameObject("Sound");
  auto* source = g->AddComponent<AudioSource>();
  source->playOnAwake = false;
  source->clip = world.resources().Load<AudioClip>("sfx/rotate");
  if (!source->clip) source->clip = world.resources().Load<AudioClip>("audios/1");
  if (!source->clip) return state.SkipWithError("no clip to play");
  for (auto _ : state) {
    source->Play();
    benchmark::DoNotOptimize(source->isPlaying());
  }
  state.counters["frame_ms"] = 1000.0 / 60.0;
}
BENCHMARK(BM_PressToClipQueuedInMixer)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace picturn

BENCHMARK_MAIN();
