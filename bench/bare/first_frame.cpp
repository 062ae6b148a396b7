// The floor of the game's start-up, as any program showing the menu's first
// frame must go: the libraries the game loads (linked as the game is linked),
// SDL's video started as the game starts it (a window, or the headless
// software renderer over a surface), the menu background decoded, one copy of
// it over the whole output, one present. Prints the milliseconds from the
// process start, counted as the game's --stats counts them
// (engine/services/ProcessClock.h).
//   build/default/bench/first_frame_floor [--headless] [--window WxH]
#include <cstdio>
#include <cstring>
#include <string>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/services/ProcessClock.h"

int main(int argc, char** argv) {
  bool headless = false;
  int width = 1280, height = 720;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--headless") == 0) headless = true;
    else if (std::strcmp(argv[i], "--window") == 0 && i + 1 < argc &&
             std::sscanf(argv[++i], "%dx%d", &width, &height) == 2 && width > 0 && height > 0) {
    } else {
      std::fprintf(stderr, "usage: first_frame_floor [--headless] [--window WxH]\n");
      return 2;
    }
  }
  if (headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "first_frame_floor: %s\n", SDL_GetError());
    return 2;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_Window* window = nullptr;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  if (headless) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
  } else {
    window =
        SDL_CreateWindow("floor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height, SDL_WINDOW_SHOWN);
    if (window) renderer = SDL_CreateRenderer(window, -1, 0);
  }
  if (!renderer) {
    std::fprintf(stderr, "first_frame_floor: %s\n", SDL_GetError());
    return 2;
  }
  const std::string file = std::string(PICTURN_SOURCE_DIR) + "/assets/resources/menu/background.png";
  SDL_Surface* picture = IMG_Load(file.c_str());
  SDL_Texture* texture = picture ? SDL_CreateTextureFromSurface(renderer, picture) : nullptr;
  if (!texture) {
    std::fprintf(stderr, "first_frame_floor: %s: %s\n", file.c_str(), SDL_GetError());
    return 2;
  }
  SDL_FreeSurface(picture);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
  std::printf("%.2f\n", picturn::SecondsSinceProcessStart() * 1000.0);
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  if (surface) SDL_FreeSurface(surface);
  if (window) SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
