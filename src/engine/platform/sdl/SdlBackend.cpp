#include "engine/platform/sdl/SdlBackend.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#ifndef __EMSCRIPTEN__
#include <SDL_opengl.h>
#endif

#include "engine/core/Input.h"
#include "engine/core/World.h"

namespace picturn {
namespace {

// The video drivers to try when nobody chose one: every one built in, less
// those that draw nowhere, and less Wayland where no compositor can be
// reached (its library would only print a complaint of its own).
std::string WindowDrivers() {
  const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  const bool waylandReachable = (runtime && *runtime) || (wayland && wayland[0] == '/');
  std::string list;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string driver = SDL_GetVideoDriver(i);
    if (driver == "offscreen" || driver == "dummy" || driver == "evdev") continue;
    if (driver == "wayland" && !waylandReachable) continue;
    list += (list.empty() ? "" : ",") + driver;
  }
  return list;
}

// SDL's own words name only the drivers it tried; the display is what a player knows.
std::string NoWindow() {
  const char* x = SDL_getenv("DISPLAY");
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  if (wayland && *wayland) return std::string("no window can be opened on the display ") + wayland;
  if (x && *x) return std::string("no window can be opened on the display ") + x;
  return "no display found";
}

// The horizontal pixels per inch of the window's display, or 0 where SDL
// knows none or reports one no screen has (a display that gives no size).
float PixelsPerInch(SDL_Window* window) {
  const int display = SDL_GetWindowDisplayIndex(window);
  float horizontal = 0;
  if (display < 0 || SDL_GetDisplayDPI(display, nullptr, &horizontal, nullptr) != 0) return 0;
  return horizontal >= 50 && horizontal <= 1000 ? horizontal : 0;
}

// The renderer string of the GL context an accelerated renderer draws
// through; empty where it draws through none (Direct3D, Metal) or the string
// cannot be read. A web page's GL names the browser, not what draws, and is
// not asked.
std::string GlRendererOf([[maybe_unused]] SDL_Window* window, [[maybe_unused]] SDL_Renderer* renderer) {
#ifdef __EMSCRIPTEN__
  return {};
#else
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::string_view(info.name).substr(0, 6) != "opengl") return {};
  // The renderer's context is left current on its window once it is made.
  if (SDL_GL_GetCurrentWindow() != window || !SDL_GL_GetCurrentContext()) return {};
  using GetString = const GLubyte*(APIENTRY*)(GLenum);
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const GLubyte* name = getString ? getString(GL_RENDERER) : nullptr;
  return name ? reinterpret_cast<const char*>(name) : "";
#endif
}

}  // namespace

bool SdlBackend::DrawsInSoftware(std::string_view glRenderer) {
  // The rasterisers of Mesa (and of its layers over them, such as zink on
  // llvmpipe), SwiftShader (also behind ANGLE), and Windows' own: its GL 1.1
  // and the Direct3D one that Mesa's d3d12 driver may sit on.
  static constexpr std::string_view kSoftware[] = {"llvmpipe",    "softpipe",    "software rasterizer",
                                                   "swiftshader", "gdi generic", "basic render driver"};
  std::string lower(glRenderer);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return std::any_of(std::begin(kSoftware), std::end(kSoftware),
                     [&](std::string_view name) { return lower.find(name) != std::string::npos; });
}

std::unique_ptr<SdlBackend> SdlBackend::Create(const BackendOptions& options, std::string& error) {
  const bool driverChosen = SDL_GetHint(SDL_HINT_VIDEODRIVER) != nullptr;
  if (!driverChosen) SDL_SetHint(SDL_HINT_VIDEODRIVER, WindowDrivers().c_str());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = NoWindow();
    return nullptr;
  }
  // Without a display SDL falls back to drivers that draw nowhere; a window
  // nobody sees is no window, unless those drivers were asked for.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if ((driver == "offscreen" || driver == "dummy") && !driverChosen) {
    error = NoWindow();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  std::unique_ptr<SdlBackend> b(new SdlBackend());
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive once, as touches
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, w = options.width, h = options.height;
  SDL_Rect screen;
  if (options.fullscreen && SDL_GetDisplayBounds(0, &screen) == 0) {
    // Opened as large as the screen: with no window manager to carry out the
    // request to fill it, the window would keep its windowed size while the
    // frame is drawn for the whole screen, cutting the picture off.
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    x = screen.x;
    y = screen.y;
    w = screen.w;
    h = screen.h;
  } else if (options.fullscreen) {
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  }
  b->window_ = SDL_CreateWindow("Picturn", x, y, w, h, flags);
  if (!b->window_) {
    error = SDL_GetError();
    return nullptr;
  }
  if (options.videoReady) options.videoReady();
  constexpr Uint32 kAccelerated = SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC;
  b->renderer_ = SDL_CreateRenderer(b->window_, -1, kAccelerated);
  const char* renderDriver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const bool playersDriver = renderDriver && *renderDriver;
  const std::string gl = b->renderer_ && !playersDriver ? GlRendererOf(b->window_, b->renderer_) : "";
  if (DrawsInSoftware(gl)) {
    SDL_DestroyRenderer(b->renderer_);
    // The window's pixels then go to the display as they are, not through
    // that same GL once more.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    b->renderer_ = SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_SOFTWARE);
    if (b->renderer_)
      b->rendererNote_ = "renderer: " + gl +
                         " draws GL on the processor, not on a GPU; the window draws with SDL's software renderer, "
                         "which costs less there";
    else b->renderer_ = SDL_CreateRenderer(b->window_, -1, kAccelerated);  // that GL, rather than none
  }
  if (!b->renderer_) b->renderer_ = SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!b->renderer_) {
    error = SDL_GetError();
    return nullptr;
  }
  // SDL's software renderer claims a vsync it does not keep. A player who
  // turned vsync off wants every frame drawn as soon as it can be.
  SDL_RendererInfo info;
  const bool vsync = SDL_GetRendererInfo(b->renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) &&
                     std::string_view(info.name) != "software";
  b->pacedHere_ = !vsync && SDL_GetHintBoolean(SDL_HINT_RENDER_VSYNC, SDL_TRUE);
  b->ReadDisplay();
  SDL_SetRenderDrawBlendMode(b->renderer_, SDL_BLENDMODE_BLEND);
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
  const double seconds = double(now - lastCounter_) / double(SDL_GetPerformanceFrequency());
  lastCounter_ = now;
  return seconds;
}

bool SdlBackend::PumpEvents(World& world) {
  Input& input = world.Get<Input>();
  input.Clear();
  bool keepGoing = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: keepGoing = false; break;
      case SDL_APP_WILLENTERBACKGROUND: world.SetApplicationPaused(true); break;
      case SDL_APP_DIDENTERFOREGROUND: world.SetApplicationPaused(false); break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) world.SetApplicationPaused(true);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) world.SetApplicationPaused(false);
        if (e.window.event == SDL_WINDOWEVENT_MOVED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED)
          displayKnown_ = false;  // perhaps on another display now
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_RESTORED)
          ScreenLost();  // the window's pixels are SDL's to remake
        break;
      default: break;
    }
    input.Push(e);
  }
  // The sizes as they stand after this frame's events (a resize, the change
  // to fullscreen), so that the frame is laid out for the window it is drawn in.
  Screen& screen = world.Get<Screen>();
  SDL_GetRendererOutputSize(renderer_, &screen.width, &screen.height);
  SDL_GetWindowSize(window_, &screen.windowWidth, &screen.windowHeight);
  if (!displayKnown_) ReadDisplay();
  screen.pixelsPerInch = pixelsPerInch_;
  return keepGoing;
}

// Read once per move, not every frame: a phone asks its system each time.
void SdlBackend::ReadDisplay() {
  pixelsPerInch_ = PixelsPerInch(window_);
  const int display = SDL_GetWindowDisplayIndex(window_);
  SDL_DisplayMode mode;
  const int hz = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
  frameSeconds_ = 1.0 / (hz > 0 ? hz : 60);
  displayKnown_ = true;
}

void SdlBackend::Present() { SDL_RenderPresent(renderer_); }

}  // namespace picturn
