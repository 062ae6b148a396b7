#include "engine/platform/Backend.h"

#include "engine/base/WriteWhole.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>

#include <SDL_image.h>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace picturn {

namespace {

// An SDL stream that gathers what is written to it in a string, so that a
// picture is whole in memory before any of it reaches the disk.
SDL_RWops* GatherInto(std::string& bytes) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &bytes;
  rw->size = [](SDL_RWops* self) -> Sint64 {
    return Sint64(static_cast<std::string*>(self->hidden.unknown.data1)->size());
  };
  rw->seek = [](SDL_RWops* self, Sint64 offset, int whence) -> Sint64 {
    // Only asking where the end is; the writer never goes back.
    const Sint64 end = Sint64(static_cast<std::string*>(self->hidden.unknown.data1)->size());
    return offset == 0 && whence != RW_SEEK_SET ? end : SDL_SetError("the picture is written in one go");
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
    static_cast<std::string*>(self->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
    return count;
  };
  rw->close = [](SDL_RWops* self) -> int {
    SDL_FreeRW(self);
    return 0;
  };
  return rw;
}

}  // namespace

bool Backend::Screenshot(const std::filesystem::path& file, std::string& error) const {
  SDL_Renderer* r = renderer();
  int w = 0, h = 0;
  if (!r || SDL_GetRendererOutputSize(r, &w, &h) != 0) {
    error = "nothing is drawn";
    return false;
  }
  // The picture replaces a file, never a device or a folder of that name.
  std::error_code ec;
  const std::filesystem::file_type type = std::filesystem::status(file, ec).type();
  if (type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::regular && !ec) {
    error = "it is not a file that a picture may replace";
    return false;
  }
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
      SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
  if (!surface || SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels, surface->pitch) != 0) {
    error = SDL_GetError();
    return false;
  }
  std::string png;
  SDL_RWops* out = GatherInto(png);
  if (!out || IMG_SavePNG_RW(surface.get(), out, 1) != 0) {
    error = IMG_GetError();
    return false;
  }
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  return WriteWhole(file, png, error);
}

FrameRecorder* Backend::recorder() {
  SDL_Renderer* r = renderer();
  if (r != recorderChecked_) {
    recorderChecked_ = r;
    recorder_.reset();
    SDL_RendererInfo info{};
    if (r && SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE))
      recorder_ = std::make_unique<FrameRecorder>(r);
  }
  return recorder_.get();
}

}  // namespace picturn
