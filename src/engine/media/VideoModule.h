#pragma once
// The video module: FFmpeg's decoding and the many libraries it needs, in a
// library of its own that the game opens when the first video is wanted (a
// puzzle screen loading its first picture's video), not when it starts: the
// menu neither waits for them nor holds their ~24 MiB. In the browser it is
// linked into the game and always there.
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/media/VideoModuleApi.h"
#include "engine/media/WorkerThreads.h"

namespace picturn {

class VideoClip;
class VideoDecoder;

class VideoModule {
 public:
  // The game's own module: the one installed with the program
  // (lib/picturn/ beside its bin folder), else the one of its build. Opened
  // on the first call (from any thread; a second caller waits for the
  // first) and kept to the end of the process.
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
  [[maybe_unused]] void* handle_ = nullptr;  // the browser links the module in and opens none
  std::string problem_;
  std::filesystem::path file_;
};

// The video module as one World sees it: the game's own, or the file its
// options name. It is opened when the first clip is asked for (a puzzle
// screen setting up its first picture), on a worker thread where there are
// threads, so that no frame waits for its libraries to load; each clip's
// file is looked at there too. A module that cannot be opened is said once
// in the World's log; from then on clips are unseen and players end at
// once, so that a reward goes on without its video.
class VideoSupport final : public WorldService {
 public:
  explicit VideoSupport(World& world);
  ~VideoSupport() override;

  // Starts opening the module (at once where there are no threads: the
  // browser links it in). Later calls do nothing.
  void Request();
  // The module's functions once it is open; null while it is still opening
  // or when it cannot be opened. Never waits.
  const PicturnVideoApi* api();
  // Whether the module has been opened, or found missing or broken.
  bool settled();

  // The clip of a file, still being checked, or checked already where
  // there are no threads. Null, with why, for a file found broken before
  // and not changed since (said once already).
  std::shared_ptr<VideoClip> Check(const std::filesystem::path& file, std::string& error);

  // The frame's step: clips whose file has been looked at are settled; a
  // broken one is said once by its path and leaves the resource cache.
  void Advance();
  // Waits for the module and every look under way, then settles them: for
  // tools and tests that need a clip's facts now. Never in a frame.
  void Wait();

  static bool threaded();

  // What looking at a file found.
  struct Look {
    std::unique_ptr<VideoDecoder> decoder;  // its first picture decoded; null when unseen or broken
    bool unseen = false;                    // there is no video module to look with
    std::string error;                      // why it is broken
  };

 private:
  using ModuleFuture = std::shared_future<std::shared_ptr<const VideoModule>>;
  struct Pending {
    std::weak_ptr<VideoClip> clip;
    std::filesystem::path file;
    std::future<Look> look;
  };
  struct Broken {
    std::filesystem::file_time_type written;
    std::string why;
  };
  void Settle(Pending& pending);

  World& world_;
  ModuleFuture module_;                      // valid once requested
  std::shared_ptr<const VideoModule> open_;  // the module, once settled
  bool said_ = false;
  std::vector<Pending> pending_;
  std::map<std::filesystem::path, Broken> broken_;
  WorkerThreads worker_;  // last: it ends before the rest goes
};

}  // namespace picturn
