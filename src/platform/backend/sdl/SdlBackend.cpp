/*
 * Opens the window and renderer through SDL and links them to the World. Create gives back a
 * backend with both, or null with the reason in error. After that NextFrameSeconds measures the
 * time between calls, PumpEvents refreshes the screen sizes and hands on input, and Present shows
 * what was drawn. The destructor takes down whatever Create had set up, so it also serves a Create
 * that failed halfway.
 */
#include "platform/backend/sdl/SdlBackend.h"

#include "platform/core/Input.h"
#include "platform/core/World.h"

namespace picturn {

std::unique_ptr<SdlBackend> SdlBackend::Create(const BackendOptions& options, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  // Without a display SDL falls back to drivers that draw nowhere; a window
  // nobody sees is no window, unless those drivers were asked for.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if ((driver == "offscreen" || driver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
    error = "no display was found";
    // No backend object exists yet to do this in its destructor; the failures further down leave
    // it to b.
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  std::unique_ptr<SdlBackend> b(new SdlBackend());
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive once, as touches
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  b->window_ = SDL_CreateWindow("Picturn", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                options.height, flags);
  if (!b->window_) {
    error = SDL_GetError();
    return nullptr;
  }
  b->renderer_ = SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  // The software fallback does not ask for vsync, so Present may return without waiting for the
  // display.
  if (!b->renderer_) b->renderer_ = SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!b->renderer_) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_SetRenderDrawBlendMode(b->renderer_, SDL_BLENDMODE_BLEND);
  // Starts the clock here, so the first NextFrameSeconds counts from the end of Create and not
  // from zero.
  b->lastCounter_ = SDL_GetPerformanceCounter();
  return b;
}

SdlBackend::~SdlBackend() {
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

double SdlBackend::NextFrameSeconds() {
  const uint64_t now = SDL_GetPerformanceCounter();
  // Both counts become double before the division, since whole-number division would give 0 for a
  // frame under a second: 20,000 ticks at 1,000,000 a second are 0.02 s.
  const double seconds = double(now - lastCounter_) / double(SDL_GetPerformanceFrequency());
  lastCounter_ = now;
  return seconds;
}

bool SdlBackend::PumpEvents(World& world) {
  Input& input = world.Get<Input>();
  Screen& screen = world.Get<Screen>();
  // The output size is in pixels and the window size in window units; on a high-density display a
  // window 800 wide may have an output of 1600.
  SDL_GetRendererOutputSize(renderer_, &screen.width, &screen.height);
  SDL_GetWindowSize(window_, &screen.windowWidth, &screen.windowHeight);
  input.Clear();
  bool keepGoing = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      // A quit does not end the loop: the rest of the queue is still handled, and false is
      // returned afterwards.
      case SDL_QUIT: keepGoing = false; break;
      case SDL_APP_WILLENTERBACKGROUND: world.SetApplicationPaused(true); break;
      case SDL_APP_DIDENTERFOREGROUND: world.SetApplicationPaused(false); break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) world.SetApplicationPaused(true);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) world.SetApplicationPaused(false);
        break;
      default: break;
    }
    // Events acted on above are pushed as well, so Input gets the whole queue in order.
    input.Push(e);
  }
  return keepGoing;
}

void SdlBackend::Present() { SDL_RenderPresent(renderer_); }

}  // namespace picturn
