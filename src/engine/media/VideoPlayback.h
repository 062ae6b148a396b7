#pragma once
// The frame's video step: every playing video player shows the picture due
// now. Sits after the delayed calls and before drawing, so a video started
// by a callback shows its first picture in the same frame.
#include <vector>

#include "engine/base/ObjectId.h"
#include "engine/core/World.h"

namespace picturn {

class VideoPlayer;

class VideoPlayback final : public WorldService {
 public:
  explicit VideoPlayback(World& world) : world_(world) {}

  void Add(const VideoPlayer& player);
  // Paused with the application: the video waits for the child to come back.
  void Advance();

 private:
  World& world_;
  std::vector<ObjectId> players_;
};

}  // namespace picturn
