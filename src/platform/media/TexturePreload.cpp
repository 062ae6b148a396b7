#include "platform/media/TexturePreload.h"

#include <chrono>

#include <SDL_image.h>

namespace picturn {

bool TexturePreload::threaded() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  return false;
#else
  return true;
#endif
}

TexturePreload::TexturePreload(World& world) : world_(world) {
  // The decoders are set up here, on the main thread, before any worker uses them.
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
}

TexturePreload::~TexturePreload() {
  for (auto& [path, p] : pending_)
    if (p.decoding.valid()) p.decoding.wait();
  for (auto& decoding : dropped_) decoding.wait();
}

void TexturePreload::SweepDropped() {
  std::erase_if(dropped_, [](const std::future<Decoded>& d) {
    return d.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  });
}

void TexturePreload::Request(std::string_view path) {
  SweepDropped();
  if (!threaded() || pending_.count(path)) return;
  const std::filesystem::path file = world_.resources().Locate(Texture::Kind(), path);
  // A render texture is an engine object, not a file to decode; a missing
  // file is left to Load, which logs it.
  if (file.empty() || file.extension() == ".rendertexture") return;
  try {
    pending_.emplace(std::string(path), Pending{file, std::async(std::launch::async, [file] {
                                                   // Decoding reads the file and nothing of the World.
                                                   Decoded d;
                                                   d.texture = Texture::Decode(file, d.error);
                                                   // SDL keeps a failure's message per thread: this
                                                   // thread's goes with it.
                                                   SDL_TLSCleanup();
                                                   return d;
                                                 })});
  } catch (const std::system_error&) {
    // No thread to be had: Load decodes on the spot.
  }
}

bool TexturePreload::Ready(std::string_view path) const {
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
  const auto it = pending_.find(path);
  if (it == pending_.end()) return;
  // A future of std::async waits for its thread when it goes: keep it until done.
  dropped_.push_back(std::move(it->second.decoding));
  pending_.erase(it);
}

std::shared_ptr<Texture> TexturePreload::Take(const std::filesystem::path& file) {
  for (auto it = pending_.begin(); it != pending_.end(); ++it) {
    if (it->second.file != file) continue;
    Decoded d = it->second.decoding.get();
    pending_.erase(it);
    return d.texture;
  }
  return nullptr;
}

}  // namespace picturn
