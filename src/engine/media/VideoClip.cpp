#include "engine/media/VideoClip.h"

#include "engine/core/World.h"
#include "engine/media/VideoDecoder.h"
#include "engine/media/VideoModule.h"

namespace picturn {

const AssetKind& VideoClip::Kind() {
  static const AssetKind kind{
      "video clip",
      {".webm", ".mp4", ".ogv"},
      [](World& world, const std::filesystem::path& file, std::string& error) -> std::shared_ptr<Asset> {
        // The video module opens, and the file is looked at, off the frame
        // where there are threads: a picture set-up does not wait for them.
        return world.Get<VideoSupport>().Check(file, error);
      }};
  return kind;
}

VideoClip::VideoClip(std::filesystem::path file) : file_(std::move(file)) {}

VideoClip::VideoClip(std::filesystem::path file, std::unique_ptr<VideoDecoder> decoder) : file_(std::move(file)) {
  Settle(decoder ? State::Ready : State::Unseen, std::move(decoder));
}

VideoClip::~VideoClip() = default;

void VideoClip::Settle(State state, std::unique_ptr<VideoDecoder> decoder) {
  state_ = state;
  decoder_ = std::move(decoder);
  if (state_ == State::Ready && decoder_) {
    width_ = decoder_->width();
    height_ = decoder_->height();
    frameRate_ = decoder_->frameRate();
    length_ = decoder_->duration();
  }
}

std::unique_ptr<VideoDecoder> VideoClip::TakeDecoder() { return std::move(decoder_); }

}  // namespace picturn
