#include "app/BrowserLoop.h"

#ifdef __EMSCRIPTEN__
#include <cstdlib>
#include <string>

#include <emscripten.h>
#include <nlohmann/json.hpp>

#include "app/Frame.h"
#include "engine/core/Scene.h"
#include "engine/ui/TextMarkup.h"

namespace picturn {
namespace {

struct BrowserGame {
  std::unique_ptr<Backend> backend;
  std::unique_ptr<World> world;
};

// The one game of the page, for the page's own questions about it.
BrowserGame* theGame = nullptr;

void OneFrame(void* data) {
  auto* game = static_cast<BrowserGame*>(data);
  const double start = emscripten_get_now();
  if (!RunFrame(*game->world, *game->backend, {})) {
    emscripten_cancel_main_loop();
    return;
  }
  // The page counts frames and their cost: its loading screen goes with the first one.
  // The block is JavaScript, which the C++ formatter would break.
  // clang-format off
  EM_ASM({
    if (typeof Module.picturnFrame === 'function') Module.picturnFrame($0);
  }, emscripten_get_now() - start);
  // clang-format on
}

}  // namespace

void RunFramesInBrowser(std::unique_ptr<Backend> backend, std::unique_ptr<World> world) {
  // Lives as long as the page: the browser has no "after the last frame".
  theGame = new BrowserGame{std::move(backend), std::move(world)};
  emscripten_set_main_loop_arg(OneFrame, theGame, 0, 1);
  std::abort();  // not reached: the call above hands the stack back to the browser
}

}  // namespace picturn

// The dump of a scene object as the automation runner prints it, or "null":
// how the page's tests read what the game shows.
extern "C" EMSCRIPTEN_KEEPALIVE const char* picturn_dump(const char* path) {
  static std::string text;
  text = "null";
  if (picturn::theGame && path) {
    if (const picturn::GameObject* g = picturn::theGame->world->Find(path))
      text = picturn::DumpObject(*picturn::theGame->world, *g)
                 .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  return text.c_str();
}

// Text in upper case by the rules of a language, as labels get it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* picturn_upper(const char* text, const char* locale) {
  static std::string upper;
  upper = picturn::ToUpperForLocale(text ? text : "", locale ? locale : "");
  return upper.c_str();
}
#endif
