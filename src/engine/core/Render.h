#pragma once
#include <SDL.h>

namespace picturn {

class World;

// What a component needs to draw itself this frame.
struct RenderContext {
  World& world;
  SDL_Renderer* renderer = nullptr;  // null when nothing is drawn (tests without a backend)
  int width = 0;                     // output size in pixels
  int height = 0;
};

}  // namespace picturn
