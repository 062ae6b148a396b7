#include "platform/media/VideoClip.h"

#include "platform/media/VideoDecoder.h"

namespace picturn {

const AssetKind& VideoClip::Kind() {
  static const AssetKind kind{
      "video clip",
      {".webm", ".mp4", ".ogv"},
      [](World&, const std::filesystem::path& file, std::string& error) -> std::shared_ptr<Asset> {
        std::unique_ptr<VideoDecoder> d = VideoDecoder::Open(file, error);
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
