/*
 * Passes the game's requests for links, vibration and quitting on to SDL or the browser. A link or
 * a buzz goes to its hook when one is set, and to the device otherwise. Platform feeds CanQuit,
 * which gates Quit, so a name given to SetPlatform also decides whether quitting works.
 */
#include "engine/services/Application.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <array>
#include <exception>
#include <utility>

#include "engine/services/Log.h"

namespace picturn {

#ifdef __EMSCRIPTEN__
namespace {
// Phones' browsers buzz through the page; others have no vibrate, and one
// may refuse it (before the first touch, or by the user's choice).
// clang-format off
EM_JS(void, BrowserVibrate, (const int* pattern, int count), {
  if (typeof navigator === 'undefined' || typeof navigator.vibrate !== 'function') return;
  const ms = [];
  for (let i = 0; i < count; i++) ms.push(HEAP32[(pattern >> 2) + i]);
  try {
    navigator.vibrate(ms);
  } catch (e) {
  }
});
// clang-format on
}  // namespace
#endif

Application::Application(Log& log) : log_(log) {}

std::string Application::Refusal(std::string_view url) {
  constexpr std::array<std::string_view, 4> kSchemes = {"http", "https", "market", "itms-apps"};
  const size_t colon = url.find("://");
  bool allowed = false;
  if (colon != std::string_view::npos && colon + 3 < url.size()) {
    std::string scheme(url.substr(0, colon));
    for (char& c : scheme)
      if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    for (const std::string_view known : kSchemes) allowed = allowed || scheme == known;
  }
  // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there and
  // pass for a control character.
  for (const char c : url)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) allowed = false;
  if (allowed) return {};
  // The link as it came, but printable and short, on one line.
  std::string shown;
  for (const char c : url.substr(0, 200)) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
      shown += fmt::format("\\x{:02x}", static_cast<unsigned char>(c));
    else shown += c;
  }
  if (url.size() > 200) shown += "...";
  return fmt::format("OpenURL refused \"{}\": only http, https, market and itms-apps links are opened", shown);
}

void Application::SetOpenUrlHook(std::function<void(std::string_view)> hook) { openUrlHook_ = std::move(hook); }

void Application::OpenURL(std::string_view url) {
  // The hook comes before Refusal, so it also receives links that the system's handler would be
  // refused.
  if (openUrlHook_) {
    try {
      openUrlHook_(url);
    } catch (const std::exception& e) {
      log_.Errorf("OpenURL hook failed for {}: {}", url, e.what());
    } catch (...) {
      log_.Errorf("OpenURL hook failed for {}", url);
    }
    return;
  }
  try {
    if (const std::string refusal = Refusal(url); !refusal.empty()) {
      log_.Error(refusal);
      return;
    }
    // SDL needs a terminating null, which a string_view does not promise.
    const std::string text(url);
    if (SDL_OpenURL(text.c_str()) != 0) {
      log_.Errorf("Could not open URL {}: {}", url, SDL_GetError());
    }
  } catch (...) {
    log_.Errorf("Could not open URL {}", url);
  }
}

void Application::SetVibrateHook(std::function<void(const std::vector<int>&)> hook) { vibrateHook_ = std::move(hook); }

void Application::Vibrate(const std::vector<int>& pattern) {
  if (pattern.empty()) return;
  if (vibrateHook_) {
    vibrateHook_(pattern);
    return;
  }
#ifdef __EMSCRIPTEN__
  // The script copies the numbers out of the program's memory before it returns, so the pattern
  // need not outlive this call.
  BrowserVibrate(pattern.data(), static_cast<int>(pattern.size()));
#endif
}

void Application::SetPlatform(std::string name) { platform_ = std::move(name); }

std::string Application::Platform() const {
  if (!platform_.empty()) return platform_;
  try {
    return SDL_GetPlatform();
  } catch (...) {
    return {};
  }
}

bool Application::CanQuit() const {
  const std::string platform = Platform();
  return platform != "Emscripten" && platform != "iOS";
}

void Application::Quit() {
  if (!CanQuit()) {
    log_.Errorf("Quit: the game does not end itself on {}", Platform());
    return;
  }
  log_.Debug("Quit: asked from the game");
  // Quitting is a request in SDL's queue: this call returns at once, and the game runs on until
  // its event loop reads the event.
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  if (SDL_PushEvent(&quit) < 0) log_.Errorf("Quit: the request could not be queued: {}", SDL_GetError());
}

}  // namespace picturn
