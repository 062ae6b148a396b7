/*
 * Steps the started players by the unscaled frame time and drops those that are gone or no longer
 * playing.
 */
#include "engine/media/VideoPlayback.h"

#include <algorithm>

#include "engine/media/VideoPlayer.h"

namespace picturn {

void VideoPlayback::Add(const VideoPlayer& player) {
  if (std::find(players_.begin(), players_.end(), player.id()) == players_.end()) players_.push_back(player.id());
}

void VideoPlayback::Advance() {
  if (world_.applicationPaused()) return;
  const double dt = world_.time().unscaledDeltaTime();
  // The loop walks a copy, so an Add made during a step cannot invalidate its iterators.
  const std::vector<ObjectId> players = players_;
  for (ObjectId id : players)
    if (VideoPlayer* p = world_.Resolve<VideoPlayer>(id); p && p->isPlaying()) p->Advance(dt);
  std::erase_if(players_, [this](ObjectId id) {
    const VideoPlayer* p = world_.Resolve<VideoPlayer>(id);
    return !p || !p->isPlaying();
  });
}

}  // namespace picturn
