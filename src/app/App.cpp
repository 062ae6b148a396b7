#include "app/App.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <set>
#include <sstream>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <CLI/CLI.hpp>
#include <SDL.h>
#include <nlohmann/json.hpp>

#include "app/BrowserLoop.h"
#include "app/Frame.h"
#include "app/FramePacer.h"
#include "app/FrameStats.h"
#include "app/automation/AdCommands.h"
#include "app/automation/Autoplay.h"
#include "app/automation/InputCommands.h"
#include "app/automation/ScriptRunner.h"
#include "app/automation/SoakSamples.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/media/AudioDevice.h"
#include "engine/media/TexturePreload.h"
#include "engine/platform/headless/HeadlessBackend.h"
#include "engine/platform/sdl/SdlBackend.h"
#include "engine/services/Application.h"
#include "engine/ui/Fonts.h"
#include "game/family/FamilyPictures.h"

#ifndef PICTURN_VERSION
#define PICTURN_VERSION "dev"
#endif

namespace picturn {
namespace {

constexpr uint64_t kHeadlessSeed = 1;

struct Options {
  std::string assets;
  std::string scene = "scenes/main.scene.json";
  std::string prefs;
  std::string data;
  std::string seed;    // checked by ParseWhole: CLI11 would wrap "-1" round
  std::string frames;  // empty: until the window is closed or the game is stopped
  bool headless = false;
  std::string script;
  std::string screenshot;
  std::string stats;
  std::string window = "1280x720";
  bool fullscreen = false;
  std::string platform;
  bool autoplay = false;
  std::string memorySamples;
  std::string audioOut;
  std::string audioOutVoices;
  std::string captureWav;
  std::string checkDrawing;  // every this many frames; empty: never
  std::string addPicture;    // a photo to add to the family's pictures, and nothing else
};

constexpr int kMinWindow = 64;
constexpr int kMaxWindow = 16384;

// A whole number written in plain digits, from 0 to max.
bool ParseWhole(const std::string& text, uint64_t max, uint64_t& out) {
  if (text.empty()) return false;
  uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9' || value > max / 10) return false;
    value *= 10;
    const uint64_t digit = uint64_t(c - '0');
    if (digit > max - value) return false;
    value += digit;
  }
  out = value;
  return true;
}

enum class WindowSize { Ok, NotASize, OutOfRange };

WindowSize ParseWindow(const std::string& text, BackendOptions& out) {
  const size_t x = text.find('x');
  if (x == 0 || x == std::string::npos || x + 1 == text.size()) return WindowSize::NotASize;
  const std::string width = text.substr(0, x), height = text.substr(x + 1);
  const char* digits = "0123456789";
  if (width.find_first_not_of(digits) != std::string::npos || height.find_first_not_of(digits) != std::string::npos)
    return WindowSize::NotASize;
  uint64_t w = 0, h = 0;
  if (!ParseWhole(width, kMaxWindow, w) || !ParseWhole(height, kMaxWindow, h) || w < kMinWindow || h < kMinWindow)
    return WindowSize::OutOfRange;
  out.width = int(w);
  out.height = int(h);
  return WindowSize::Ok;
}

namespace fs = std::filesystem;

// Why a path cannot serve as a folder (or as a file to read), or empty when it can.
// Never throws: a folder without permission or a loop of links is a message.
std::string PathProblem(const fs::path& path, fs::file_type wanted) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (status.type() == fs::file_type::not_found) return "does not exist";
  if (ec) return "cannot be read: " + ec.message();
  if (wanted == fs::file_type::directory) {
    if (status.type() != fs::file_type::directory) return "is not a folder";
    fs::directory_iterator open(path, ec);
    if (ec) return "cannot be read: " + ec.message();
    return {};
  }
  if (status.type() == fs::file_type::directory) return "is a folder, not a file";
  // A pipe (a script given as <(...)) is read once, by its reader alone.
  if (status.type() != fs::file_type::regular) return {};
  errno = 0;
  if (!std::ifstream(path, std::ios::binary)) return std::string("cannot be read: ") + std::strerror(errno);
  return {};
}

// The assets folder: given; or, for an installed game, the content installed
// beside the program's bin folder, wherever it is run from; or the program's
// source tree; or ./assets.
fs::path FindAssets(const std::string& given) {
  if (!given.empty()) return given;
  std::error_code ec;
#ifdef PICTURN_INSTALLED_ASSETS
  if (char* base = SDL_GetBasePath()) {
    const fs::path installed = fs::path(base) / ".." / PICTURN_INSTALLED_ASSETS;
    SDL_free(base);
    if (fs::is_directory(installed, ec)) return installed.lexically_normal();
  }
#endif
#ifdef PICTURN_ASSETS_DIR
  if (fs::is_directory(PICTURN_ASSETS_DIR, ec)) return PICTURN_ASSETS_DIR;
#endif
  return "assets";
}

// A scene path names a file as given, else one inside the assets folder.
fs::path FindScene(const fs::path& assets, const std::string& given) {
  std::error_code ec;
  if (fs::status(given, ec).type() != fs::file_type::not_found) return given;
  fs::path inside = assets / given;
  if (fs::status(inside, ec).type() != fs::file_type::not_found) return inside;
  return given;
}

// Scenes and scripts are read whole: far more than the largest of them (a
// device that never ends, a file of junk) is refused, not read into memory.
constexpr size_t kMaxReadWholeBytes = size_t(64) << 20;

enum class Read { Ok, Failed, TooLarge };

Read ReadWhole(const fs::path& file, std::string& text, std::string& error) {
  errno = 0;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = errno ? std::strerror(errno) : "cannot be opened";
    return Read::Failed;
  }
  std::string s;
  char buffer[65536];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    if (s.size() + size_t(in.gcount()) > kMaxReadWholeBytes) {
      error = "is larger than " + std::to_string(kMaxReadWholeBytes >> 20) + " MiB, more than any scene or script";
      return Read::TooLarge;
    }
    s.append(buffer, size_t(in.gcount()));
  }
  if (in.bad()) {
    error = "a read failed";
    return Read::Failed;
  }
  text = std::move(s);
  return Read::Ok;
}

// How a whole-number option's bad value is named in its message.
std::string Given(const std::string& value) { return value.empty() ? "an empty value" : value; }

// How to try the game where no window can open: a run that ends by itself.
std::string HeadlessHint(const char* program) {
  return std::string("To play without a display, in memory, run for example:\n    ") + program +
         " --headless --frames 600 --screenshot last.png\n";
}

// Starts decoding, off the main thread, every picture the scene names (a
// string that is a resource path inside a folder); the paths requested.
// A picture of the screen's shape comes with a copy at the screen's size.
std::vector<std::string> DecodePicturesAhead(World& world, const nlohmann::json& doc, int screenWidth,
                                             int screenHeight) {
  std::vector<std::string> requested;
  if (!TexturePreload::threaded() || doc.is_discarded()) return requested;
  std::set<std::string> strings;
  std::vector<const nlohmann::json*> stack{&doc};
  while (!stack.empty()) {
    const nlohmann::json* j = stack.back();
    stack.pop_back();
    if (j->is_string()) strings.insert(j->get<std::string>());
    else if (j->is_structured())
      for (const auto& child : *j) stack.push_back(&child);
  }
  TexturePreload& preload = world.Get<TexturePreload>();
  preload.SetScreenSize(screenWidth, screenHeight);
  for (const std::string& s : strings) {
    const fs::path rel(s);
    if (s.find('/') == std::string::npos || s.find("://") != std::string::npos || rel.is_absolute() ||
        std::find(rel.begin(), rel.end(), "..") != rel.end())
      continue;
    preload.Request(s);
    requested.push_back(s);
  }
  return requested;
}

}  // namespace

namespace {

// Pictures, kept looks and sounds come in blocks of a quarter of a megabyte
// and more, made and let go of as the pictures change. The allocator keeps
// what is let go of among the blocks still in use, so resident memory would
// grow over play while the memory in use stands still: every ten seconds of
// play, what is free goes back to the system.
constexpr uint64_t kGiveBackEvery = 600;

void GiveBackFreeMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace

int RunApp(int argc, char** argv) {
  Options o;
  CLI::App cli{"Picturn: a picture-puzzle game for young children"};
  cli.set_version_flag("--version", std::string("picturn ") + PICTURN_VERSION);
  cli.add_option("--assets", o.assets, "the assets folder (holds scenes/ and resources/)");
  cli.add_option("--scene", o.scene, "the scene file, inside the assets folder or a path")->capture_default_str();
  cli.add_option("--prefs", o.prefs,
                 "the preferences file (default: the user's configuration folder; "
                 "headless runs keep them in memory)");
  cli.add_option("--data", o.data,
                 "the game's data folder, which keeps the family's pictures (default: the user's data folder; "
                 "headless runs keep none)");
  const CLI::Option* seedOption =
      cli.add_option("--seed", o.seed,
                     "seed of the random numbers, for a repeatable run (headless runs: 1 unless given)")
          ->type_name("N");
  cli.add_flag("--headless", o.headless, "no window and no sound card: fixed 1/60 s frames drawn in memory");
  const CLI::Option* framesOption = cli.add_option("--frames", o.frames, "quit after this many frames")->type_name("N");
  cli.add_option("--script", o.script, "play an automation script, then quit");
  cli.add_option("--screenshot", o.screenshot, "save the last of the --frames N frames as PNG");
  cli.add_option("--stats", o.stats, "at exit, write a JSON summary of frame times, start-up and peak memory");
  cli.add_option("--window", o.window, "window size WxH")->capture_default_str();
  cli.add_flag("--fullscreen", o.fullscreen, "fill the screen");
  cli.add_option("--platform", o.platform, "run as if on this platform (\"iOS\", \"Android\"); default: this system");
  cli.add_flag("--autoplay", o.autoplay, "the game plays by itself as a child would, until stopped or --frames N");
  cli.add_option("--memory-samples", o.memorySamples,
                 "write the resident memory and the tile textures alive every 600 frames to this file");
  cli.add_option("--audio-out", o.audioOut, "headless runs: write the sound, mixed, to this WAV file (32-bit float)");
  cli.add_option("--audio-out-voices", o.audioOutVoices,
                 "with --audio-out: write the voices alone, as they sound in that mix, to this WAV file");
  cli.add_option("--capture-wav", o.captureWav,
                 "headless runs: a recording hears this WAV file, from the moment it starts, instead of silence");
  const CLI::Option* checkOption =
      cli.add_option("--check-drawing", o.checkDrawing,
                     "every N frames, draw the frame again whole and compare it with what was redrawn of it; "
                     "a difference is an error")
          ->type_name("N");
  cli.add_option("--add-picture", o.addPicture,
                 "add this photo (JPEG or PNG) to the family's pictures, cut to a centred square, and quit; "
                 "opens no window")
      ->type_name("FILE");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e) == 0 ? 0 : 2;
  }

  // A parent at a terminal: no window, no sound, no assets; only the
  // family's folder in the user's data folder is touched.
  if (!o.addPicture.empty()) {
    FamilyPictures pictures(FamilyPictures::UserDataFolder() / "family");
    const FamilyResult added = pictures.Add(o.addPicture);
    (added.ok() ? std::cout : std::cerr) << "picturn: " << added.message << "\n";
    return added.ok() ? 0 : 1;
  }

  // An empty value is a value given, and a bad one: taken as none, --frames
  // would run for ever.
  uint64_t seed = 0;
  const bool seedGiven = seedOption->count() > 0;
  if (seedGiven && !ParseWhole(o.seed, std::numeric_limits<uint64_t>::max(), seed)) {
    std::cerr << "picturn: --seed takes a whole number from 0 to " << std::numeric_limits<uint64_t>::max() << ", not "
              << Given(o.seed) << "\n";
    return 2;
  }
  uint64_t frames = 0;
  const bool framesGiven = framesOption->count() > 0;
  if (framesGiven && !ParseWhole(o.frames, uint64_t(std::numeric_limits<int>::max()), frames)) {
    std::cerr << "picturn: --frames takes a whole number of frames from 0 to " << std::numeric_limits<int>::max()
              << ", not " << Given(o.frames) << "\n";
    return 2;
  }
  uint64_t checkEvery = 0;
  if (checkOption->count() > 0 &&
      (!ParseWhole(o.checkDrawing, uint64_t(std::numeric_limits<int>::max()), checkEvery) || checkEvery == 0)) {
    std::cerr << "picturn: --check-drawing takes a whole number of frames from 1 to " << std::numeric_limits<int>::max()
              << ", not " << Given(o.checkDrawing) << "\n";
    return 2;
  }
  if (!o.screenshot.empty() && (!framesGiven || !o.script.empty())) {
    std::cerr << "picturn: --screenshot saves the last frame of --frames N; a script saves its pictures "
                 "with its own screenshot command\n";
    return 2;
  }
  if (o.autoplay && !o.script.empty()) {
    std::cerr << "picturn: --autoplay and --script both play the game; give one of them\n";
    return 2;
  }
  if (!o.audioOut.empty() && !o.headless) {
    std::cerr << "picturn: --audio-out writes the sound of a headless run; add --headless\n";
    return 2;
  }
  if (!o.audioOutVoices.empty() && o.audioOut.empty()) {
    std::cerr << "picturn: --audio-out-voices goes with --audio-out, which writes the whole mix\n";
    return 2;
  }
  if (!o.captureWav.empty() && !o.headless) {
    std::cerr << "picturn: --capture-wav stands in for the microphone in a headless run; add --headless\n";
    return 2;
  }
  if (!o.captureWav.empty() && !std::ifstream(o.captureWav, std::ios::binary)) {
    std::cerr << "picturn: the capture file " << o.captureWav << " cannot be read\n";
    return 2;
  }
  for (const std::string* file : {&o.audioOut, &o.audioOutVoices}) {
    if (file->empty()) continue;
    errno = 0;
    if (!std::ofstream(*file, std::ios::binary | std::ios::app)) {
      std::cerr << "picturn: the sound file " << *file
                << " cannot be written: " << (errno ? std::strerror(errno) : "it cannot be opened") << "\n";
      return 2;
    }
  }
  SoakSamples samples;
  if (!o.memorySamples.empty()) {
    std::string error;
    if (!samples.Open(o.memorySamples, 600, error)) {
      std::cerr << "picturn: the memory samples file " << o.memorySamples << " cannot be written: " << error << "\n";
      return 2;
    }
  }
  BackendOptions bo;
  bo.fullscreen = o.fullscreen;
  switch (ParseWindow(o.window, bo)) {
    case WindowSize::Ok: break;
    case WindowSize::NotASize:
      std::cerr << "picturn: --window takes WIDTHxHEIGHT, for example 1280x720, not " << o.window << "\n";
      return 2;
    case WindowSize::OutOfRange:
      std::cerr << "picturn: --window takes a width and a height from " << kMinWindow << " to " << kMaxWindow
                << " pixels each, not " << o.window << "\n";
      return 2;
  }
  const fs::path assets = FindAssets(o.assets);
  if (const std::string problem = PathProblem(assets, fs::file_type::directory); !problem.empty()) {
    std::cerr << "picturn: the assets folder " << assets << " " << problem << " (give it with --assets DIR)\n";
    return 2;
  }
  const fs::path scene = FindScene(assets, o.scene);
  if (const std::string problem = PathProblem(scene, fs::file_type::regular); !problem.empty()) {
    std::cerr << "picturn: the scene file " << (problem == "does not exist" ? o.scene : scene.string()) << " "
              << problem << "\n";
    return 2;
  }
  std::string scriptText;
  if (!o.script.empty()) {
    std::string error = PathProblem(o.script, fs::file_type::regular);
    if (error.empty()) {
      const Read read = ReadWhole(o.script, scriptText, error);
      if (read == Read::Failed) error = "cannot be read: " + error;
      else if (read == Read::Ok) error.clear();
    }
    if (!error.empty()) {
      std::cerr << "picturn: the script " << o.script << " " << error << "\n";
      return 2;
    }
  }

  std::string error;
  std::unique_ptr<Backend> backend;
  int code = 0;
  {
    WorldOptions wo;
    wo.assetsRoot = assets / "resources";
    wo.prefsFile = !o.prefs.empty() ? fs::path(o.prefs) : (o.headless ? fs::path() : Prefs::DefaultPath());
    // A headless run is a replay, and keeps nothing of the family's either.
    wo.dataFolder = !o.data.empty() ? fs::path(o.data) : (o.headless ? fs::path() : FamilyPictures::UserDataFolder());
    // A headless run is a replay: without a seed of its own it takes a fixed
    // one, so that a script sees the same pictures, rings and tiles each time.
    wo.seed = seedGiven ? seed : (o.headless ? kHeadlessSeed : 0);
    wo.fixedClock = o.headless;
    wo.simulatedAudio = o.headless;
    wo.audioOut = o.audioOut;
    wo.audioOutVoices = o.audioOutVoices;
    wo.captureWav = o.captureWav;
    auto owned = std::make_unique<World>(wo);
    World& world = *owned;
    if (!o.audioOut.empty()) world.Get<AudioDevice>();  // the sound written from the run's first moment
#ifdef __EMSCRIPTEN__
    ExpectPageContent(world);  // the page brings most of the content after the first frame
#endif
    if (!o.stats.empty()) world.Get<FrameStats>();
    const auto stopEarly = [&] {
      owned.reset();
      backend.reset();
      SDL_Quit();
      return 2;
    };
    // The scene file is read and parsed once, for the pictures to decode and
    // for the loading; one that cannot be is left to LoadScene to report.
    nlohmann::json sceneDoc = nlohmann::json::value_t::discarded;
    {
      std::string text, unread;
      const Read read = ReadWhole(scene, text, unread);
      if (read == Read::TooLarge) {
        std::cerr << "picturn: the scene file " << scene.string() << " " << unread << "\n";
        return stopEarly();
      }
      if (read == Read::Ok) sceneDoc = nlohmann::json::parse(text, nullptr, false);
    }
    // The scene's pictures decode on worker threads while the renderer starts
    // and the scene loads; the loading takes each one as it comes to it. Not
    // before SDL's video is set up, which those threads' pictures use.
    std::vector<std::string> decodingAhead;
    bo.videoReady = [&] {
      decodingAhead = DecodePicturesAhead(world, sceneDoc, bo.width, bo.height);
      Fonts::ReadSystemFontsAhead();
    };
    if (o.headless) {
      backend = HeadlessBackend::Create(bo, error);
    } else {
      std::unique_ptr<SdlBackend> window = SdlBackend::Create(bo, error);
      if (!window) {
        std::cerr << "picturn: " << error << ".\n" << HeadlessHint(argv[0]);
        return stopEarly();
      }
      if (!window->rendererNote().empty()) world.log().Debug(window->rendererNote());
      backend = std::move(window);
    }
    if (!backend) {
      std::cerr << "picturn: the headless backend cannot start: " << error << "\n";
      return stopEarly();
    }
    if (FrameRecorder* recorder = backend->recorder(); recorder && checkEvery) recorder->CheckEvery(int(checkEvery));
    if (!o.platform.empty()) world.application().SetPlatform(o.platform);
    // A headless run never leaves for a browser or a store: the link is only logged.
    if (o.headless) {
      world.application().SetOpenUrlHook([&world](std::string_view url) {
        if (const std::string refusal = Application::Refusal(url); !refusal.empty()) world.log().Error(refusal);
        else world.log().Debugf("OpenURL {} (headless: nothing opened)", url);
      });
    }

    const SceneLoadResult loaded =
        sceneDoc.is_discarded() ? LoadScene(world, scene) : LoadSceneFromJson(world, sceneDoc, scene.string());
    sceneDoc = nullptr;  // its memory back before the first frame
    for (const std::string& path : decodingAhead) world.Get<TexturePreload>().Forget(path);  // not taken
    if (!loaded) {
      for (const std::string& e : loaded.errors) std::cerr << e << "\n";
      code = 2;
    } else if (!o.script.empty()) {
      ScriptRunner runner(world, *backend, std::cout, std::cerr);
      AddInputCommands(runner);
      AddAdCommands(runner);
      code = runner.Run(scriptText, o.script);
    } else {
#ifdef __EMSCRIPTEN__
      RunFramesInBrowser(std::move(backend), std::move(owned));
#endif
      // Until the last of --frames, or until the window closes or the game is
      // stopped (Ctrl-C, SIGTERM): either way the World ends in order.
      std::unique_ptr<Autoplay> autoplay;
      if (o.autoplay) autoplay = std::make_unique<Autoplay>(world, wo.seed != 0 ? wo.seed : world.time().TickCount());
      FramePacer pacer;  // a window without vsync; headless frames go as fast as they are drawn
      uint64_t frame = 0;
      while (!framesGiven || frame < frames) {
        pacer.WaitForNextFrame(backend->PaceSeconds());
        if (autoplay) autoplay->BeforeFrame();
        const bool last = framesGiven && frame + 1 == frames;
        const bool going = RunFrame(world, *backend, [&] {
          if (last && !o.screenshot.empty() && !backend->Screenshot(o.screenshot, error)) {
            std::cerr << "picturn: the screenshot " << o.screenshot << " cannot be saved: " << error << "\n";
            code = 2;
          }
        });
        if ((frame + 1) % kGiveBackEvery == 0) GiveBackFreeMemory();
        if (std::string unwritten; !samples.AfterFrame(world, frame, unwritten)) {
          std::cerr << "picturn: the memory samples file " << o.memorySamples << " cannot be written: " << unwritten
                    << "; no more samples are taken\n";
          code = 2;
        }
        ++frame;
        if (!going) break;
      }
      if (autoplay) world.log().Debug(autoplay->Summary());
    }
    if (const FrameRecorder* recorder = backend->recorder(); recorder && !recorder->mismatches().empty()) {
      for (const std::string& m : recorder->mismatches())
        world.log().Errorf("what was redrawn differs from the whole frame at {}", m);
      if (code == 0) code = 1;
    }
    if (const FrameStats* stats = world.FindService<FrameStats>(); stats && !stats->Write(o.stats, error)) {
      std::cerr << "picturn: the statistics cannot be saved: " << error << "\n";
      if (code == 0) code = 2;
    }
  }
  backend.reset();
  SDL_Quit();
  return code;
}

}  // namespace picturn
