#pragma once
// A reward video on disk (WebM, MP4 or OGV). Its file is looked at once:
// opened and its first picture decoded, off the frame where there are
// threads (the video module may still be opening then), at once where there
// are none. Until that is done the clip is being checked and its facts read
// 0; a player started meanwhile waits for it. Without the video module a
// clip is unseen, 0 x 0, and its players end at once; a file that turns out
// not to be a video is broken, said once in the log by its path.
#include <filesystem>
#include <memory>

#include "engine/base/Asset.h"

namespace picturn {

class VideoDecoder;

class VideoClip final : public Asset {
 public:
  static const AssetKind& Kind();
  const AssetKind& kind() const override { return Kind(); }

  enum class State { Checking, Ready, Unseen, Broken };

  // A clip whose file is still being looked at.
  explicit VideoClip(std::filesystem::path file);
  // A clip whose file has been looked at: the decoder that did it, with
  // its first picture decoded; null for an unseen clip.
  VideoClip(std::filesystem::path file, std::unique_ptr<VideoDecoder> decoder);
  ~VideoClip() override;

  const std::filesystem::path& file() const { return file_; }
  State state() const { return state_; }
  bool checking() const { return state_ == State::Checking; }
  int width() const { return width_; }
  int height() const { return height_; }
  double frameRate() const { return frameRate_; }
  double length() const { return length_; }  // seconds, 0 when the file does not say

  // The decoder that looked at the file, its first picture decoded and
  // waiting: the first player takes it instead of opening the file again.
  // Null once taken, or for a clip that is not ready.
  std::unique_ptr<VideoDecoder> TakeDecoder();

  // The look is done: with its decoder (ready), without (unseen: there is
  // no video module), or broken.
  void Settle(State state, std::unique_ptr<VideoDecoder> decoder);

 private:
  std::filesystem::path file_;
  State state_ = State::Checking;
  int width_ = 0, height_ = 0;
  double frameRate_ = 0, length_ = 0;
  std::unique_ptr<VideoDecoder> decoder_;
};

}  // namespace picturn
