#include "app/App.h"

#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include <CLI/CLI.hpp>
#include <SDL.h>

#include "app/BrowserLoop.h"
#include "app/Frame.h"
#include "app/InputCommands.h"
#include "app/ScriptRunner.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/core/World.h"
#include "platform/core/Scene.h"

#ifndef PICTURN_VERSION
#define PICTURN_VERSION "dev"
#endif

namespace picturn {
namespace {

struct Options {
  std::string assets;
  std::string scene = "scenes/main.scene.json";
  std::string prefs;
  uint64_t seed = 0;
  bool headless = false;
  int frames = -1;
  std::string script;
  std::string screenshot;
  std::string window = "1280x720";
  bool fullscreen = false;
};

// The assets folder: given; or, for an installed game, the content installed
// beside the program's bin folder, wherever it is run from; or the program's
// source tree; or ./assets.
std::filesystem::path FindAssets(const std::string& given) {
  if (!given.empty()) return given;
#ifdef PICTURN_INSTALLED_ASSETS
  if (char* base = SDL_GetBasePath()) {
    const std::filesystem::path installed = std::filesystem::path(base) / ".." / PICTURN_INSTALLED_ASSETS;
    SDL_free(base);
    std::error_code ec;
    if (std::filesystem::is_directory(installed, ec)) return installed.lexically_normal();
  }
#endif
#ifdef PICTURN_ASSETS_DIR
  if (std::filesystem::is_directory(PICTURN_ASSETS_DIR)) return PICTURN_ASSETS_DIR;
#endif
  return "assets";
}

bool ParseWindow(const std::string& text, BackendOptions& out) {
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  try {
    size_t used = 0;
    out.width = std::stoi(text.substr(0, x), &used);
    if (used != x) return false;
    out.height = std::stoi(text.substr(x + 1), &used);
    if (used != text.size() - x - 1) return false;
  } catch (...) {
    return false;
  }
  return out.width >= 64 && out.height >= 64 && out.width <= 16384 && out.height <= 16384;
}

}  // namespace

int RunApp(int argc, char** argv) {
  Options o;
  CLI::App cli{"Picturn: a picture-puzzle game for young children"};
  cli.set_version_flag("--version", std::string("picturn ") + PICTURN_VERSION);
  cli.add_option("--assets", o.assets, "the assets folder (holds scenes/ and resources/)");
  cli.add_option("--scene", o.scene, "the scene file, inside the assets folder or a path")->capture_default_str();
  cli.add_option("--prefs", o.prefs, "the preferences file (default: the user's configuration folder; "
                                     "headless runs keep them in memory)");
  cli.add_option("--seed", o.seed, "seed of the random numbers, for a repeatable run");
  cli.add_flag("--headless", o.headless, "no window and no sound card: fixed 1/60 s frames drawn in memory");
  cli.add_option("--frames", o.frames, "quit after this many frames")->check(CLI::NonNegativeNumber);
  cli.add_option("--script", o.script, "play an automation script, then quit");
  cli.add_option("--screenshot", o.screenshot, "save the last frame as PNG");
  cli.add_option("--window", o.window, "window size WxH")->capture_default_str();
  cli.add_flag("--fullscreen", o.fullscreen, "fill the screen");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e) == 0 ? 0 : 2;
  }

  BackendOptions bo;
  bo.fullscreen = o.fullscreen;
  if (!ParseWindow(o.window, bo)) {
    std::cerr << "picturn: --window takes WIDTHxHEIGHT, for example 1280x720, not " << o.window << "\n";
    return 2;
  }
  const std::filesystem::path assets = FindAssets(o.assets);
  if (!std::filesystem::is_directory(assets)) {
    std::cerr << "picturn: the assets folder " << assets << " does not exist (give it with --assets DIR)\n";
    return 2;
  }
  std::filesystem::path scene = o.scene;
  if (!std::filesystem::exists(scene) && std::filesystem::exists(assets / scene)) scene = assets / scene;
  if (!std::filesystem::is_regular_file(scene)) {
    std::cerr << "picturn: the scene file " << o.scene << " does not exist\n";
    return 2;
  }
  std::string scriptText;
  if (!o.script.empty()) {
    std::ifstream in(o.script, std::ios::binary);
    if (!in) {
      std::cerr << "picturn: the script " << o.script << " cannot be read\n";
      return 2;
    }
    std::ostringstream s;
    s << in.rdbuf();
    scriptText = s.str();
  }

  std::string error;
  std::unique_ptr<Backend> backend;
  if (o.headless) {
    backend = HeadlessBackend::Create(bo, error);
  } else {
    backend = SdlBackend::Create(bo, error);
    if (!backend) {
      std::cerr << "picturn: no window can be opened (" << error
                << "). On a machine without a display, run with --headless.\n";
      SDL_Quit();
      return 2;
    }
  }
  if (!backend) {
    std::cerr << "picturn: the headless backend cannot start: " << error << "\n";
    SDL_Quit();
    return 2;
  }

  int code = 0;
  {
    WorldOptions wo;
    wo.assetsRoot = assets / "resources";
    wo.prefsFile = !o.prefs.empty() ? std::filesystem::path(o.prefs)
                                    : (o.headless ? std::filesystem::path() : Prefs::DefaultPath());
    wo.seed = o.seed;
    wo.fixedClock = o.headless;
    wo.simulatedAudio = o.headless;
    auto owned = std::make_unique<World>(wo);
    World& world = *owned;

    const SceneLoadResult loaded = LoadScene(world, scene);
    if (!loaded) {
      for (const std::string& e : loaded.errors) std::cerr << e << "\n";
      code = 2;
    } else if (!o.script.empty()) {
      ScriptRunner runner(world, *backend, std::cout, std::cerr);
      AddInputCommands(runner);
      code = runner.Run(scriptText, o.script);
    } else {
#ifdef __EMSCRIPTEN__
      RunFramesInBrowser(std::move(backend), std::move(owned));
#endif
      int frame = 0;
      const auto lastFrame = [&] { return o.frames >= 0 && frame + 1 >= o.frames; };
      while (o.frames != 0) {
        const bool last = lastFrame();
        const bool going = RunFrame(world, *backend, [&] {
          if (last && !o.screenshot.empty() && !backend->Screenshot(o.screenshot, error))
            std::cerr << "picturn: the screenshot cannot be saved: " << error << "\n";
        });
        ++frame;
        if (!going || last) break;
      }
    }
  }
  backend.reset();
  SDL_Quit();
  return code;
}

}  // namespace picturn
