#include "engine/platform/headless/HeadlessBackend.h"

#include "engine/core/Input.h"
#include "engine/core/World.h"

namespace picturn {

std::unique_ptr<HeadlessBackend> HeadlessBackend::Create(const BackendOptions& options, std::string& error) {
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
  SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
  std::unique_ptr<HeadlessBackend> b(new HeadlessBackend());
  b->headless_ = true;
  // The event queue serves the runner's synthetic input.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  b->videoInit_ = true;
  b->surface_ = SDL_CreateRGBSurfaceWithFormat(0, options.width, options.height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!b->surface_) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  b->renderer_ = SDL_CreateSoftwareRenderer(b->surface_);
  if (!b->renderer_) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_SetRenderDrawBlendMode(b->renderer_, SDL_BLENDMODE_BLEND);
  if (options.videoReady) options.videoReady();  // the software renderer starts at once
  return b;
}

HeadlessBackend::~HeadlessBackend() {
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool HeadlessBackend::PumpEvents(World& world) {
  Screen& screen = world.Get<Screen>();
  screen.width = screen.windowWidth = surface_->w;
  screen.height = screen.windowHeight = surface_->h;
  world.Get<Input>().Clear();
  // Ctrl-C and SIGTERM reach SDL as a quit event. Nothing else is read: a
  // headless run's input comes from the automation runner alone.
  SDL_PumpEvents();
  SDL_Event quit;
  const bool stopped = SDL_PeepEvents(&quit, 1, SDL_GETEVENT, SDL_QUIT, SDL_QUIT) > 0;
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  return !stopped;
}

}  // namespace picturn
