// Any bytes as a picture, a sound and a video file, loaded the game's own
// way: each is refused with its error line or loads, a picture that loads
// gives its pixels, and a video that opens plays a few pictures into a
// texture. Never a crash, a hang or an allocation past the sanitizer's limit.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioDevice.h"
#include "engine/media/Texture.h"
#include "engine/media/VideoClip.h"
#include "engine/media/VideoDecoder.h"
#include "engine/media/VideoModule.h"
#include "fuzz/FuzzInputSize.h"

namespace {

// The files are written for each input: in memory where the system has a
// folder for it, so that the disk does not bound the speed.
std::filesystem::path Folder() {
  std::error_code ec;
  const std::filesystem::path shm = "/dev/shm";
  const std::filesystem::path base =
      std::filesystem::is_directory(shm, ec) ? shm : std::filesystem::temp_directory_path();
  static const std::filesystem::path folder = base / ("picturn-media-fuzz-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder, ec);
  // Memory is not left holding the files once the run ends.
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  });
  return folder;
}

void Write(const std::filesystem::path& file, const uint8_t* data, size_t size) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

}  // namespace

// Room for a short video as well as pictures and sounds.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  picturn::fuzz::DefaultMaxLen(argc, argv, 1 << 20);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path folder = Folder();
  // The mixer stays open from one input to the next, as in the game.
  static std::shared_ptr<picturn::MixerSession> mixer;
  for (const char* ext : {".png", ".ogg", ".webm"}) Write(folder / (std::string("input") + ext), data, size);

  picturn::WorldOptions options;
  options.logToConsole = false;
  options.seed = 1;
  options.assetsRoot = folder;
  picturn::World world(options);
  if (!mixer) mixer = picturn::MixerSession::Acquire(world.log(), true);

  if (const auto picture = world.resources().Load<picturn::Texture>("input")) {
    volatile uint32_t first = picture->pixels().empty() ? 0 : picture->pixels()[0];
    (void)first;
  }
  world.resources().Load<picturn::AudioClip>("input");
  const auto video = world.resources().Load<picturn::VideoClip>("input");
  world.Get<picturn::VideoSupport>().Wait();
  if (video && video->state() == picturn::VideoClip::State::Ready) {
    if (const std::unique_ptr<picturn::VideoDecoder> decoder = video->TakeDecoder()) {
      picturn::Texture target(16, 16);
      std::string error;
      for (int i = 0; i < 4 && decoder->Next(error); ++i)
        if (!decoder->CopyTo(target, error)) break;
    }
  }
  return 0;
}
