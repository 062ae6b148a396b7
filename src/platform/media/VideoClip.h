#pragma once
// A reward video on disk (WebM, MP4 or OGV). Loading checks that its first
// picture decodes; each player opens its own decoder on the file. Without
// the video module a clip loads unseen, 0 x 0.
#include <filesystem>

#include "platform/base/Asset.h"

namespace picturn {

class VideoClip final : public Asset {
 public:
  static const AssetKind& Kind();
  const AssetKind& kind() const override { return Kind(); }

  VideoClip(std::filesystem::path file, int width, int height, double frameRate, double length)
      : file_(std::move(file)), width_(width), height_(height), frameRate_(frameRate), length_(length) {}

  const std::filesystem::path& file() const { return file_; }
  int width() const { return width_; }
  int height() const { return height_; }
  double frameRate() const { return frameRate_; }
  double length() const { return length_; }  // seconds, 0 when the file does not say

 private:
  std::filesystem::path file_;
  int width_, height_;
  double frameRate_, length_;
};

}  // namespace picturn
