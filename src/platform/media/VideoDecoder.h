#pragma once
// Reads the pictures of a video file one by one with FFmpeg and converts
// them into a texture. The sound track, if any, is skipped.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/media/Ffmpeg.h"

namespace picturn {

class Texture;

class VideoDecoder {
 public:
  // Null, with the reason, when the file has no picture track FFmpeg decodes.
  static std::unique_ptr<VideoDecoder> Open(const std::filesystem::path& file, std::string& error);

  int width() const { return width_; }
  int height() const { return height_; }
  double frameRate() const { return frameRate_; }
  double duration() const { return duration_; }  // seconds, 0 when the file does not say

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
  VideoDecoder() = default;
  ffmpeg::Format format_;
  ffmpeg::Codec codec_;
  ffmpeg::Packet packet_;
  ffmpeg::Frame frame_;
  ffmpeg::Scaler scaler_;
  int stream_ = -1;
  int width_ = 0, height_ = 0;
  double frameRate_ = 25.0;
  double duration_ = 0;
  double timeBase_ = 0;
  double time_ = 0;
  int64_t decoded_ = 0;
  bool draining_ = false;
  int scaledWidth_ = 0, scaledHeight_ = 0;
};

}  // namespace picturn
