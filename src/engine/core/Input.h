#pragma once
// The frame's raw input, as the backend read it (or the automation runner
// made it), and the size of the screen. The UI's event system turns it into
// presses, releases and clicks on elements.
#include <vector>

#include <SDL.h>

#include "engine/core/World.h"

namespace picturn {

class Input final : public WorldService {
 public:
  explicit Input(World&) {}

  void Push(const SDL_Event& event) { events_.push_back(event); }
  // Made by the automation runner: delivered with the next frame's input.
  void Inject(const SDL_Event& event) { injected_.push_back(event); }
  const std::vector<SDL_Event>& events() const { return events_; }
  // Starts a frame's input with whatever was injected for it.
  void Clear() {
    events_.swap(injected_);
    injected_.clear();
  }

 private:
  std::vector<SDL_Event> events_;
  std::vector<SDL_Event> injected_;
};

// The output in pixels, and the window in screen units (they differ on HiDPI screens).
class Screen final : public WorldService {
 public:
  explicit Screen(World&) {}
  int width = 1280;
  int height = 720;
  int windowWidth = 1280;
  int windowHeight = 720;
  // The output's pixels per inch where the display tells it; 0 where it does not.
  float pixelsPerInch = 0;
};

}  // namespace picturn
