#include "platform/media/VideoClip.h"

#include "platform/media/VideoDecoder.h"
#include "platform/media/VideoModule.h"

namespace picturn {

const AssetKind& VideoClip::Kind() {
  static const AssetKind kind{
      "video clip",
      {".webm", ".mp4", ".ogv"},
      [](World& world, const std::filesystem::path& file, std::string& error) -> std::shared_ptr<Asset> {
        // Without the video module (said once in the log) the clip is taken
        // unseen: its players end at once, and the game plays on without video.
        const PicturnVideoApi* api = world.Get<VideoSupport>().api();
        if (!api) return std::make_shared<VideoClip>(file, 0, 0, 0, 0);
        std::unique_ptr<VideoDecoder> d = VideoDecoder::Open(*api, file, error);
        if (!d) return nullptr;
        if (!d->Next(error)) {
          if (error.empty()) error = "it holds no picture";
          return nullptr;
        }
        return std::make_shared<VideoClip>(file, d->width(), d->height(), d->frameRate(), d->duration());
      }};
  return kind;
}

}  // namespace picturn
