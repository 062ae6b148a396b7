/*
 * Opens URLs through an installed hook or, without one, through SDL, logging a failure, and tells
 * which platform the game runs on.
 */
#include "platform/services/Application.h"

#include <SDL.h>

#include <exception>
#include <utility>

#include "platform/services/Log.h"

namespace picturn {

Application::Application(Log& log) : log_(log) {}

void Application::SetOpenUrlHook(std::function<void(std::string_view)> hook) { openUrlHook_ = std::move(hook); }

void Application::OpenURL(std::string_view url) {
  if (openUrlHook_) {
    try {
      openUrlHook_(url);
    } catch (const std::exception& e) {
      log_.Errorf("OpenURL hook failed for {}: {}", url, e.what());
    } catch (...) {
      log_.Errorf("OpenURL hook failed for {}", url);
    }
    // A hook replaces SDL altogether: even one that threw is not followed by a second try.
    return;
  }
  try {
    // SDL needs a terminated string, which a string_view does not promise.
    const std::string text(url);
    if (SDL_OpenURL(text.c_str()) != 0) {
      log_.Errorf("Could not open URL {}: {}", url, SDL_GetError());
    }
  } catch (...) {
    log_.Errorf("Could not open URL {}", url);
  }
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

// Follows SetPlatform too, so a set name of "Android" gives true on another system.
bool Application::HandlesStoreLinks() const { return Platform() == "Android"; }

}  // namespace picturn
