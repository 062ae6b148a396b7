// Media costs, each beside its floor in the same run:
//   cutting the picture into nine uploaded tiles vs SDL_image's bare decode;
//   decoding one VP9 picture into a render texture vs the video's frame interval;
//   a tap from the pointer event, through the UI's event system and the
//   button's listener, until the clip is queued in the mixer, vs the bare
//   mixer call that queues the same clip;
//   a parent's 5 s line made ready once its recording ends (the silence cut,
//   the level set, its clip decoded), which the frame that stops it pays.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioSource.h"
#include "engine/media/RenderTexture.h"
#include "engine/media/Texture.h"
#include "engine/media/VideoDecoder.h"
#include "engine/media/VoiceRecorder.h"
#include "engine/media/WavWriter.h"
#include "engine/ui/EventSystem.h"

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

// A button over the middle of the screen whose click plays a sound.
constexpr const char* kTapScene = R"({"name": "tap", "objects": [
  {"name": "Canvas", "transform": {"type": "RectTransform", "sizeDelta": [1280, 720]},
   "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}],
   "children": [{"name": "Button", "transform": {"type": "RectTransform", "sizeDelta": [200, 200]},
                 "components": [{"type": "Image"},
                                {"type": "Button", "onClick": [{"target": "Sound", "op": "AudioSource.Play"}]}]}]},
  {"name": "Sound", "components": [{"type": "AudioSource", "clip": "sfx/tap", "playOnAwake": false}]}]})";

SDL_Event Mouse(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = 640;
    e.motion.y = 360;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = 640;
    e.button.y = 360;
  }
  return e;
}

void BM_TapToClipQueuedInMixer(benchmark::State& state) {
  WorldOptions o = BenchOptions();
  o.simulatedAudio = false;  // the real mixer, on the dummy driver without a sound card
  World world(o);
  if (!LoadSceneFromText(world, kTapScene, "tap")) return state.SkipWithError("the tap scene does not load");
  auto* source = world.Find("Sound")->GetComponent<AudioSource>();
  if (!source->clip) return state.SkipWithError("no clip to play");
  Input& input = world.Get<Input>();
  EventSystem& events = world.Get<EventSystem>();
  for (auto _ : state) {
    // Press, then release over the same button: the click plays the sound.
    input.Inject(Mouse(SDL_MOUSEMOTION));
    input.Inject(Mouse(SDL_MOUSEBUTTONDOWN));
    input.Clear();
    events.Process();
    input.Inject(Mouse(SDL_MOUSEBUTTONUP));
    input.Clear();
    events.Process();
    benchmark::DoNotOptimize(source->isPlaying());
  }
  if (!source->isPlaying()) state.SkipWithError("the tap played nothing");
  state.counters["frame_ms"] = 1000.0 / 60.0;
}
BENCHMARK(BM_TapToClipQueuedInMixer)->Unit(benchmark::kMicrosecond);

// The floor: the mixer queueing the same decoded clip on a channel of its own.
void BM_BareMixerPlay(benchmark::State& state) {
  WorldOptions o = BenchOptions();
  o.simulatedAudio = false;
  World world(o);
  auto clip = world.resources().Load<AudioClip>("sfx/tap");
  if (!clip || !clip->chunk()) return state.SkipWithError("no clip to play");
  const int channel = 0;
  for (auto _ : state) {
    Mix_HaltChannel(channel);
    benchmark::DoNotOptimize(Mix_PlayChannel(channel, clip->chunk(), 0));
  }
  Mix_HaltChannel(channel);
}
BENCHMARK(BM_BareMixerPlay)->Unit(benchmark::kMicrosecond);

// The hardest line to level: a soft tone with sharp clicks, whose peaks the
// limiter must hold down, heard for the whole 5 s.
void BM_VoiceLineMadeReady(benchmark::State& state) {
  const std::filesystem::path capture = std::filesystem::temp_directory_path() / "picturn-bench-capture.wav";
  {
    constexpr int rate = 44100;
    std::vector<float> s(size_t(VoiceRecorder::kMaxSeconds * rate));
    for (size_t i = 0; i < s.size(); ++i) {
      const double t = double(i) / rate;
      s[i] = float(0.02 * std::sin(2 * 3.14159265358979 * 440 * t) + (std::fmod(t, 0.1) < 0.0002 ? 0.3 : 0.0));
    }
    const std::string wav = WavWriter::Encode(s.data(), int64_t(s.size()), rate, 1);
    std::ofstream(capture, std::ios::binary).write(wav.data(), std::streamsize(wav.size()));
  }
  WorldOptions o = BenchOptions();
  o.captureWav = capture;
  World world(o);
  VoiceRecorder recorder(world);
  // Frames of a quarter of a second: the last one brings the 5 s in, and
  // with them the end of the recording.
  constexpr double kFrame = 0.25;
  for (auto _ : state) {
    state.PauseTiming();
    recorder.Start();
    while (recorder.recordedSeconds() + kFrame < VoiceRecorder::kMaxSeconds) {
      world.BeginFrame(kFrame);
      recorder.Update();
      world.EndFrame();
    }
    world.BeginFrame(kFrame);
    state.ResumeTiming();
    recorder.Update();
    state.PauseTiming();
    world.EndFrame();
    state.ResumeTiming();
  }
  if (recorder.state() != VoiceRecorder::State::Ready) state.SkipWithError("the line was not made ready");
  std::filesystem::remove(capture);
}
BENCHMARK(BM_VoiceLineMadeReady)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace picturn

BENCHMARK_MAIN();
