#include "app/Frame.h"

#include "platform/ads/LocalAdSdk.h"
#include "platform/backend/Backend.h"
#include "platform/core/Input.h"
#include "platform/core/Render.h"
#include "platform/core/World.h"
#include "platform/media/VideoPlayback.h"
#include "platform/tween/TweenEngine.h"
#include "platform/ui/EventSystem.h"

namespace picturn {

void DrawWorld(World& world, SDL_Renderer* renderer) {
  RenderContext context{world, renderer, 0, 0};
  SDL_GetRendererOutputSize(renderer, &context.width, &context.height);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderSetClipRect(renderer, nullptr);  // canvases cut their letterbox bars each frame
  world.Render(context);
  // Ads lie over the whole game, outside its scene.
  if (LocalAdSdk* ads = world.FindService<LocalAdSdk>()) ads->Draw(context);
}

// The order of one frame, in one place.
bool RunFrame(World& world, Backend& backend, const std::function<void()>& afterDraw) {
  world.BeginFrame(backend.NextFrameSeconds());

  // 1. Input: read the platform's events; lay out the UI and deliver pointer and text events.
  if (!backend.PumpEvents(world)) return false;
  world.Get<EventSystem>().Process();

  // 2. First-frame steps, then every component's every-frame step.
  world.RunStartAndUpdate();
  world.Get<TweenEngine>().Update();  // then the tweens, with their callbacks

  // 3. Delayed calls that are due.
  world.RunDelayedCalls();

  // 3b. Playing videos show the picture due now.
  if (VideoPlayback* videos = world.FindService<VideoPlayback>()) videos->Advance();

  // 3c. The ad SDK's events, on this thread.
  if (LocalAdSdk* ads = world.FindService<LocalAdSdk>()) ads->Advance();

  // 4. Draw; let the caller read the frame; show it.
  if (SDL_Renderer* r = backend.renderer()) {
    DrawWorld(world, r);
    if (afterDraw) afterDraw();
    backend.Present();
  } else if (afterDraw) {
    afterDraw();
  }

  // 5. Objects destroyed during the frame go now.
  world.EndFrame();
  return true;
}

}  // namespace picturn
