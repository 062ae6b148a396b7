#include "app/BrowserLoop.h"

#ifdef __EMSCRIPTEN__
#include <cstdlib>
#include <string>
#include <string_view>

#include <emscripten.h>
#include <nlohmann/json.hpp>

#include "app/Frame.h"
#include "app/PageVisibility.h"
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

// The page's list of the files still to come, one a line (malloc'd).
// clang-format off
EM_JS(char*, PageContentComing, (), {
  const text = typeof Module.picturnComing === 'function' ? Module.picturnComing() : "";
  const size = lengthBytesUTF8(text) + 1;
  const out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});
// clang-format on

}  // namespace

void ExpectPageContent(World& world) {
  char* list = PageContentComing();
  std::string_view rest(list);
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    if (const std::string_view line = rest.substr(0, end); !line.empty())
      world.resources().ExpectFile(std::string(line));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  std::free(list);
}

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

// A file the page was to bring is in the game's file system (or, gone from
// the server, will never be: it is then looked for as any file).
extern "C" EMSCRIPTEN_KEEPALIVE void picturn_file_arrived(const char* path) {
  if (picturn::theGame && path) picturn::theGame->world->resources().FileArrived(path);
}

// The browser has no room to keep the game for offline play: the grown-ups'
// corner says so, and the game goes on from the network.
extern "C" EMSCRIPTEN_KEEPALIVE void picturn_storage_full() {
  if (picturn::theGame) picturn::theGame->world->application().SetStorageFull(true);
}

// The page hidden (0) or shown again (1): the game holds while it is away.
extern "C" EMSCRIPTEN_KEEPALIVE void picturn_page_visible(int visible) {
  if (!picturn::theGame) return;
  if (visible) picturn::PageShown(*picturn::theGame->world, *picturn::theGame->backend);
  else picturn::PageHidden(*picturn::theGame->world);
}

// Text in upper case by the rules of a language, as labels get it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* picturn_upper(const char* text, const char* locale) {
  static std::string upper;
  upper = picturn::ToUpperForLocale(text ? text : "", locale ? locale : "");
  return upper.c_str();
}
#endif
