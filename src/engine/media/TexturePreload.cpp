#include "engine/media/TexturePreload.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>

#include <SDL_image.h>

namespace picturn {

bool TexturePreload::threaded() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  return false;
#else
  return true;
#endif
}

namespace {
// Enough to decode the menu's pictures side by side at start-up, and few
// enough to leave the main thread a core.
int WorkerCount() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 2 ? int(std::min(cores - 1, 4u)) : 1;
}

// A picture larger than the screen whose shape is the screen's to within a
// pixel: drawn over the whole of it, most likely.
bool ScreenShaped(int w, int h, int screenWidth, int screenHeight) {
  if (screenWidth <= 0 || screenHeight <= 0 || w <= screenWidth || h <= screenHeight) return false;
  return std::abs(int64_t(w) * screenHeight - int64_t(h) * screenWidth) <= int64_t(std::max(w, h));
}
}  // namespace

TexturePreload::TexturePreload(World& world) : world_(world), workers_(WorkerCount()) {
  // The decoders are set up here, on the main thread, before any worker uses them.
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
}

// The workers finish what they were given before they go.
TexturePreload::~TexturePreload() = default;

void TexturePreload::Request(std::string_view path) {
  if (!threaded() || pending_.count(path)) return;
  const std::filesystem::path file = world_.resources().Locate(Texture::Kind(), path);
  // A render texture is an engine object, not a file to decode; a missing
  // file is left to Load, which logs it.
  if (file.empty() || file.extension() == ".rendertexture") return;
  std::future<Decoded> decoding = workers_.Run([file, sw = screenWidth_, sh = screenHeight_] {
    // Decoding reads the file and nothing of the World.
    Decoded d;
    d.texture = Texture::Decode(file, d.error);
    if (d.texture && ScreenShaped(d.texture->width(), d.texture->height(), sw, sh)) d.texture->MakeCopyAtSize(sw, sh);
    // SDL keeps a failure's message per thread: this job's goes with it.
    SDL_TLSCleanup();
    return d;
  });
  // No thread to be had: Load decodes on the spot.
  if (decoding.valid()) pending_.emplace(std::string(path), Pending{file, std::move(decoding)});
}

bool TexturePreload::Ready(std::string_view path) const {
  if (world_.resources().Coming(Texture::Kind(), path)) return false;
  if (!threaded()) return true;  // Load decodes on the spot
  const auto it = pending_.find(path);
  return it != pending_.end() && it->second.decoding.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

std::shared_ptr<Texture> TexturePreload::Load(std::string_view path) {
  const auto it = pending_.find(path);
  if (it == pending_.end()) return world_.resources().Load<Texture>(path);
  Decoded d = it->second.decoding.get();
  pending_.erase(it);
  // A file that did not decode goes the ordinary way, which reports why.
  if (!d.texture) return world_.resources().Load<Texture>(path);
  return std::dynamic_pointer_cast<Texture>(world_.resources().Adopt(Texture::Kind(), path, std::move(d.texture)));
}

void TexturePreload::Forget(std::string_view path) {
  // Its decoding still runs to its end, and the picture goes with the future.
  if (const auto it = pending_.find(path); it != pending_.end()) pending_.erase(it);
}

std::shared_ptr<Texture> TexturePreload::Take(const std::filesystem::path& file) {
  for (auto it = pending_.begin(); it != pending_.end(); ++it) {
    if (it->second.file != file) continue;
    const std::string path = it->first;
    auto decoding = std::make_shared<std::future<Decoded>>(std::move(it->second.decoding));
    pending_.erase(it);
    if (decoding->wait_for(std::chrono::seconds(0)) == std::future_status::ready) return decoding->get().texture;
    // Still decoding: handed over at once, sized from the file's header, its
    // pixels taken when first needed. A file that fails only then says why
    // as the resource folder would have, unless the World has gone.
    std::string refused;
    std::shared_ptr<Texture> arriving = Texture::Arriving(
        file,
        [decoding, alive = std::weak_ptr<bool>(alive_), &log = world_.log(), path, file] {
          Decoded d = decoding->get();
          if (!d.texture && alive.lock())
            log.Errorf("asset \"{}\" (texture): {} does not load: {}", path, file.string(),
                       d.error.empty() ? "unknown reason" : d.error);
          return d.texture;
        },
        refused);
    if (arriving) return arriving;
    return decoding->get().texture;  // refused by its header: the loading says why
  }
  return nullptr;
}

}  // namespace picturn
