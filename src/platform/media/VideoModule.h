#pragma once
// The video module: FFmpeg's decoding and the many libraries it needs, in a
// library of its own that the game opens when the first video is wanted (a
// puzzle screen loading its first picture's video), not when it starts: the
// menu neither waits for them nor holds their ~24 MiB. In the browser it is
// linked into the game and always there.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/World.h"
#include "platform/media/VideoModuleApi.h"

namespace picturn {

class VideoModule {
 public:
  // The game's own module: the one installed with the program
  // (lib/picturn/ beside its bin folder), else the one of its build. Opened
  // on the first call and kept to the end of the process.
  static const VideoModule& Default();
  // A given file, opened now.
  static std::unique_ptr<VideoModule> Open(const std::filesystem::path& file);

  ~VideoModule();
  VideoModule(const VideoModule&) = delete;
  VideoModule& operator=(const VideoModule&) = delete;

  // Null when the module is missing or broken; problem() says why.
  const PicturnVideoApi* api() const { return api_; }
  const std::string& problem() const { return problem_; }
  const std::filesystem::path& file() const { return file_; }

 private:
  VideoModule() = default;
  void Load(const std::filesystem::path& file);
  const PicturnVideoApi* api_ = nullptr;
  void* handle_ = nullptr;
  std::string problem_;
  std::filesystem::path file_;
};

// The video module as one World sees it: the game's own, or the file its
// options name. A module that cannot be opened is said once in the World's
// log; from then on clips load without being probed and players end at once,
// so that a reward goes on without its video.
class VideoSupport final : public WorldService {
 public:
  explicit VideoSupport(World& world);
  const PicturnVideoApi* api();

 private:
  World& world_;
  std::unique_ptr<VideoModule> own_;
  const VideoModule* module_ = nullptr;
  bool said_ = false;
};

}  // namespace picturn
