#pragma once
// Reads the pictures of a video file one by one through the video module
// and converts them into a texture. The sound track, if any, is skipped.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/media/VideoModuleApi.h"

namespace picturn {

class Texture;

class VideoDecoder {
 public:
  // Null, with the reason, when the file has no picture track the module
  // decodes. Without a module, the game's own (VideoModule::Default).
  static std::unique_ptr<VideoDecoder> Open(const PicturnVideoApi& api, const std::filesystem::path& file,
                                            std::string& error);
  static std::unique_ptr<VideoDecoder> Open(const std::filesystem::path& file, std::string& error);
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  int width() const { return info_.width; }
  int height() const { return info_.height; }
  double frameRate() const { return info_.frameRate; }
  double duration() const { return info_.duration; }  // seconds, 0 when the file does not say

  // Decodes the next picture. False at the end (error left empty) or when
  // the file breaks off (error set).
  bool Next(std::string& error);
  // Presentation time of the picture last decoded, in seconds from the start.
  double time() const { return time_; }
  // Draws the picture last decoded into the texture, scaled to its size,
  // and applies it.
  bool CopyTo(Texture& target, std::string& error);
  bool Rewind(std::string& error);

 private:
  VideoDecoder(const PicturnVideoApi& api, PicturnVideo* video, const PicturnVideoInfo& info)
      : api_(api), video_(video), info_(info) {}
  const PicturnVideoApi& api_;
  PicturnVideo* video_;
  PicturnVideoInfo info_;
  double time_ = 0;
};

}  // namespace picturn
