#pragma once
// Pictures decoded ahead of time, off the frame: Request starts decoding the
// picture file a resource path names on a worker thread (one of a few, made
// with the first request); Load, later and on the main thread, puts the
// decoded picture in the resource cache and hands it back, waiting for the
// worker if it is not done yet. Only the file's
// decoding runs on the worker; the cache, uploads and everything else of the
// engine stay on the main thread. Where there are no threads, Request does
// nothing and Load decodes on the spot, as Resources does.
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "engine/media/Texture.h"
#include "engine/media/WorkerThreads.h"

namespace picturn {

class TexturePreload final : public WorldService {
 public:
  explicit TexturePreload(World& world);
  ~TexturePreload() override;

  void Request(std::string_view path);
  // The size of the screen the pictures will be drawn on: one of its shape
  // and larger (a background that covers it) comes, once decoded, with a copy
  // at that size (Texture::MakeCopyAtSize), made on the worker too. 0 x 0: none.
  void SetScreenSize(int width, int height) {
    screenWidth_ = width;
    screenHeight_ = height;
  }
  // Whether Load will hand the picture over without waiting: its decoding
  // requested and done, or, where there are no threads, its file there. A
  // picture whose file is still on its way is never ready.
  bool Ready(std::string_view path) const;
  // The picture as Resources::Load gives it: an absent or broken file is
  // null, with its line in the error log.
  std::shared_ptr<Texture> Load(std::string_view path);
  // Drops a request that will not be used (its decoding still runs to its end).
  void Forget(std::string_view path);
  // The picture requested for this file, handed over (not cached: the
  // caller is the resource loading): decoded, or still arriving
  // (Texture::Arriving) while its decoding runs; null when none was
  // requested or it did not decode.
  std::shared_ptr<Texture> Take(const std::filesystem::path& file);

  static bool threaded();

 private:
  struct Decoded {
    std::shared_ptr<Texture> texture;
    std::string error;
  };
  struct Pending {
    std::filesystem::path file;
    std::future<Decoded> decoding;
  };
  World& world_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // pictures still arriving outlive it
  int screenWidth_ = 0, screenHeight_ = 0;
  std::map<std::string, Pending, std::less<>> pending_;
  WorkerThreads workers_;  // last: its threads end before the rest goes
};

}  // namespace picturn
