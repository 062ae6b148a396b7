/*
 * Wraps the video module's function table in an object that owns one open video. Open gives a
 * decoder with no picture yet; Next decodes one at a time, CopyTo converts the latest into a
 * texture, and Rewind starts over. The decoder keeps a reference to the table, so the module must
 * stay loaded until the decoder is destroyed.
 */
#include "engine/media/VideoDecoder.h"

#include "engine/media/Texture.h"
#include "engine/media/VideoModule.h"

namespace picturn {

namespace {
constexpr size_t kErrorSize = 256;
static_assert(kPicturnVideoMaxSide == Texture::kMaxSide, "a video's pictures are textures");
}  // namespace

std::unique_ptr<VideoDecoder> VideoDecoder::Open(const std::filesystem::path& file, std::string& error) {
  const VideoModule& module = VideoModule::Default();
  if (!module.api()) {
    error = "the video module " + module.file().string() + " cannot be opened (" + module.problem() + ")";
    return nullptr;
  }
  return Open(*module.api(), file, error);
}

std::unique_ptr<VideoDecoder> VideoDecoder::Open(const PicturnVideoApi& api, const std::filesystem::path& file,
                                                 std::string& error) {
  char why[kErrorSize] = {};
  PicturnVideoInfo info{};
  PicturnVideo* video = api.open(file.c_str(), &info, why, sizeof why);
  if (!video) {
    error = why[0] ? why : "it does not open";
    return nullptr;
  }
  // From here the decoder owns the video, so the refusal below closes it through the destructor.
  std::unique_ptr<VideoDecoder> d(new VideoDecoder(api, video, info));
  if (info.width <= 0 || info.height <= 0 || info.width > Texture::kMaxSide || info.height > Texture::kMaxSide) {
    error = "its pictures are " + std::to_string(info.width) + " x " + std::to_string(info.height);
    return nullptr;
  }
  // Written as a negation so that NaN falls back to 25 too, as 0 and negative rates do.
  if (!(d->info_.frameRate > 0)) d->info_.frameRate = 25.0;
  return d;
}

VideoDecoder::~VideoDecoder() { api_.close(video_); }

bool VideoDecoder::Next(std::string& error) {
  char why[kErrorSize] = {};
  const int got = api_.next(video_, &time_, why, sizeof why);
  if (got > 0) return true;
  // Zero is the end of the video and leaves error untouched, so a caller that tells the end from a
  // failure must pass it in empty.
  if (got < 0) error = why[0] ? why : "a picture does not decode";
  return false;
}

bool VideoDecoder::CopyTo(Texture& target, std::string& error) {
  const int w = target.width(), h = target.height();
  if (w <= 0 || h <= 0) return true;
  // Written from the last row up, so that the texture's row 0 is the bottom.
  auto* pixels = reinterpret_cast<uint8_t*>(target.writablePixels().data());
  char why[kErrorSize] = {};
  // The module gets the last row's address and a negative stride: for 4 x 3 pixels it starts at
  // byte 2 * 4 * 4 = 32 and steps by -16, to 16 and 0.
  if (api_.copy(video_, pixels + size_t(h - 1) * size_t(w) * 4, w, h, -w * 4, why, sizeof why) != 0) {
    error = why[0] ? why : "its pictures cannot be converted";
    return false;
  }
  target.Apply();
  return true;
}

bool VideoDecoder::Rewind(std::string& error) {
  char why[kErrorSize] = {};
  if (api_.rewind(video_, why, sizeof why) != 0) {
    error = why[0] ? why : "it cannot go back to its start";
    return false;
  }
  time_ = 0;
  return true;
}

}  // namespace picturn
