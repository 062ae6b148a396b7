#include "engine/platform/Backend.h"

#include <memory>

#include <SDL_image.h>

namespace picturn {

bool Backend::Screenshot(const std::filesystem::path& file, std::string& error) const {
  SDL_Renderer* r = renderer();
  int w = 0, h = 0;
  if (!r || SDL_GetRendererOutputSize(r, &w, &h) != 0) {
    error = "nothing is drawn";
    return false;
  }
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
      SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
  if (!surface || SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels, surface->pitch) != 0) {
    error = SDL_GetError();
    return false;
  }
  if (file.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
  }
  if (IMG_SavePNG(surface.get(), file.string().c_str()) != 0) {
    error = IMG_GetError();
    return false;
  }
  return true;
}

}  // namespace picturn
