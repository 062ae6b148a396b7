#include "app/Frame.h"

#include "app/FrameStats.h"
#include "engine/ads/AdSdk.h"
#include "engine/core/Input.h"
#include "engine/core/Render.h"
#include "engine/core/ScreenDraw.h"
#include "engine/core/World.h"
#include "engine/media/AudioDevice.h"
#include "engine/media/VideoModule.h"
#include "engine/media/VideoPlayback.h"
#include "engine/platform/Backend.h"
#include "engine/tween/TweenEngine.h"
#include "engine/ui/EventSystem.h"

namespace picturn {

bool DrawWorld(World& world, Backend& backend) {
  SDL_Renderer* renderer = backend.renderer();
  if (!renderer) return false;
  FrameRecorder* recorder = backend.recorder();
  RenderContext context{world, renderer, 0, 0};
  SDL_GetRendererOutputSize(renderer, &context.width, &context.height);
  if (recorder) {
    recorder->Begin();  // starts from black, as below, where anything changed
  } else {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
  }
  ScreenClip(renderer, nullptr);  // canvases cut their letterbox bars each frame
  world.Render(context);
  // Ads lie over the whole game, outside its scene.
  if (AdSdk* ads = AdSdk::Find(world)) ads->Draw(context);
  return recorder ? recorder->Finish() : true;
}

namespace {

// Times the steps of a frame when the run keeps statistics; costs a lookup otherwise.
class StepTimer {
 public:
  explicit StepTimer(World& world) : stats_(world.FindService<FrameStats>()) {
    if (stats_) start_ = last_ = FrameStats::Clock::now();
  }
  void Lap(FrameStats::Step step) {
    if (!stats_) return;
    const auto now = FrameStats::Clock::now();
    steps_[step] += std::chrono::duration<double>(now - last_).count();
    last_ = now;
  }
  void Skip() {
    if (stats_) last_ = FrameStats::Clock::now();
  }
  void Shown(double share) {
    if (stats_) stats_->FrameShown(share);
  }
  void Finish() {
    if (stats_) stats_->AddFrame(std::chrono::duration<double>(FrameStats::Clock::now() - start_).count(), steps_);
  }

 private:
  FrameStats* stats_;
  FrameStats::Clock::time_point start_, last_;
  double steps_[FrameStats::kSteps] = {};
};

}  // namespace

// The order of one frame, in one place.
bool RunFrame(World& world, Backend& backend, const std::function<void()>& afterDraw) {
  StepTimer timer(world);
  world.BeginFrame(backend.NextFrameSeconds());

  // 1. Input: read the platform's events; lay out the UI and deliver pointer and text events.
  if (!backend.PumpEvents(world)) return false;
  world.Get<EventSystem>().Process();

  // 2. First-frame steps, then every component's every-frame step.
  world.RunStartAndUpdate();
  timer.Lap(FrameStats::Update);
  world.Get<TweenEngine>().Update();  // then the tweens, with their callbacks
  timer.Lap(FrameStats::Tweens);

  // 3. Delayed calls that are due.
  world.RunDelayedCalls();
  timer.Lap(FrameStats::Update);

  // 3b. Clips looked at off the frame are settled; playing videos show the picture due now.
  if (VideoSupport* support = world.FindService<VideoSupport>()) support->Advance();
  if (VideoPlayback* videos = world.FindService<VideoPlayback>()) videos->Advance();
  timer.Lap(FrameStats::Video);

  // 3c. The ad SDK's events, on this thread.
  if (AdSdk* ads = AdSdk::Find(world)) ads->Advance();
  timer.Lap(FrameStats::Update);

  // 3d. Sound, once every clip of the frame has started or stopped.
  if (AudioDevice* audio = world.FindService<AudioDevice>()) audio->Advance();
  timer.Lap(FrameStats::Update);

  // 4. Draw; let the caller read the frame; show it.
  // A frame that changed nothing on the screen is neither drawn nor shown.
  if (backend.renderer()) {
    const bool drew = DrawWorld(world, backend);
    timer.Lap(FrameStats::Drawing);
    if (afterDraw) afterDraw();
    timer.Skip();  // a screenshot is not the frame's cost
    if (drew) {
      backend.Present();
      timer.Lap(FrameStats::Drawing);
      const FrameRecorder* recorder = backend.recorder();
      timer.Shown(recorder ? recorder->drawnShare() : 1.0);
    }
  } else if (afterDraw) {
    afterDraw();
    timer.Skip();
  }

  // 5. Objects destroyed during the frame go now.
  world.EndFrame();
  timer.Lap(FrameStats::Update);
  timer.Finish();
  return true;
}

}  // namespace picturn
