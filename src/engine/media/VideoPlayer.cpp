#include "engine/media/VideoPlayer.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/media/TextureFields.h"
#include "engine/media/VideoDecoder.h"
#include "engine/media/VideoModule.h"
#include "engine/media/VideoPlayback.h"

namespace picturn {

namespace {
// Picture times and game times meet within this.
constexpr double kEpsilon = 1e-6;
}  // namespace

PICTURN_REGISTER(VideoPlayer)

void VideoPlayer::Describe(TypeBuilder<VideoPlayer>& t) {
  t.Field("clip", &VideoPlayer::clip)
      .Field("targetTexture", &VideoPlayer::targetTexture)
      .Field("isLooping", &VideoPlayer::isLooping)
      .Field("playOnAwake", &VideoPlayer::playOnAwake)
      .Property("isPlaying", &VideoPlayer::isPlaying, &VideoPlayer::SetPlaying)
      .Property("frame", &VideoPlayer::frame, &VideoPlayer::SetFrame)
      .Op("Play", &VideoPlayer::Play)
      .Op("Pause", &VideoPlayer::Pause)
      .Op("Stop", &VideoPlayer::Stop);
}

VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() = default;

bool VideoPlayer::OpenDecoder() {
  decoder_.reset();
  openClip_ = clip;
  needsRewind_ = firstDecoded_ = false;
  // Unseen (no video module) or broken: said once already, the video is
  // over before it starts.
  if (clip->state() != VideoClip::State::Ready) return false;
  // The decoder that checked the file, its first picture waiting: the
  // reward's first frame does not open the file again.
  decoder_ = clip->TakeDecoder();
  if (decoder_) {
    firstDecoded_ = true;
    return true;
  }
  const PicturnVideoApi* api = gameObject().world().Get<VideoSupport>().api();
  if (!api) return false;
  std::string error;
  decoder_ = VideoDecoder::Open(*api, clip->file(), error);
  if (!decoder_) {
    gameObject().world().log().Errorf("video \"{}\": {} does not open: {}", clip->path(), clip->file().string(), error);
    return false;
  }
  return true;
}

void VideoPlayer::Play() {
  if (!clip) return;  // nothing to play, and nothing wrong
  // Nothing shows it: a closed screen's video would only spend the frame.
  if (!enabled() || !gameObject().activeInHierarchy()) return;
  if (clip != openClip_ || (!decoder_ && !waiting_)) {
    playing_ = paused_ = waiting_ = false;
    if (clip->checking()) {
      // Its file is still being looked at (the video module may still be
      // opening): the video starts once that is done, no frame waits.
      decoder_.reset();
      openClip_ = clip;
      needsRewind_ = firstDecoded_ = false;
      waiting_ = true;
    } else if (!OpenDecoder()) {
      return;
    }
  }
  if (playing_) return;
  gameObject().world().Get<VideoPlayback>().Add(*this);
  if (paused_) {
    paused_ = false;
    playing_ = true;
    return;
  }
  if (needsRewind_) {
    std::string error;
    if (!decoder_->Rewind(error)) return Fail(error);
    needsRewind_ = false;
  }
  playing_ = true;
  Restart();
}

void VideoPlayer::Restart() {
  justStarted_ = true;
  pending_ = firstDecoded_;
  firstDecoded_ = atEnd_ = false;
  playTime_ = lastTime_ = 0;
  frame_ = -1;
}

void VideoPlayer::Pause() {
  if (!playing_) return;
  playing_ = false;
  paused_ = true;
}

void VideoPlayer::Hold(bool held) {
  // Let go, the frame's step shows the held picture from its start again.
  if (held_ && !held && playing_) justStarted_ = true;
  held_ = held;
}

void VideoPlayer::Stop() {
  playing_ = paused_ = justStarted_ = waiting_ = held_ = false;
  pending_ = atEnd_ = false;
  playTime_ = lastTime_ = 0;
  frame_ = -1;
  needsRewind_ = decoder_ != nullptr;
}

void VideoPlayer::Close() {
  Stop();
  decoder_.reset();
  openClip_.reset();
  needsRewind_ = firstDecoded_ = false;
}

void VideoPlayer::Finish() {
  playing_ = paused_ = false;
  needsRewind_ = true;
}

void VideoPlayer::Fail(const std::string& what) {
  gameObject().world().log().Errorf("video \"{}\": {}; it stops at picture {}", clip ? clip->path() : "", what, frame_);
  decoder_.reset();
  openClip_.reset();
  Stop();
}

void VideoPlayer::SetPlaying(bool playing) {
  if (!isActiveAndEnabled()) return;
  if (playing) Play();
  else Stop();
}

void VideoPlayer::OnEnable() {
  if (playOnAwake) Play();
}

void VideoPlayer::OnDisable() { Stop(); }

bool VideoPlayer::ShowDue() {
  // Each due picture goes to the texture; after a stall the late ones are
  // drawn over each other, so the count of pictures shown stays exact.
  for (;;) {
    std::string error;
    if (!pending_) {
      if (atEnd_) return true;
      if (!decoder_->Next(error)) {
        if (!error.empty()) {
          Fail(error);
          return false;
        }
        atEnd_ = true;
        return true;
      }
      pending_ = true;
    }
    if (decoder_->time() > playTime_ + kEpsilon) return true;
    if (targetTexture && !decoder_->CopyTo(*targetTexture, error)) {
      Fail(error);
      return false;
    }
    pending_ = false;
    ++frame_;
    lastTime_ = decoder_->time();
  }
}

void VideoPlayer::Advance(double dt) {
  if (!playing_) return;
  if (clip != openClip_) return Stop();  // a new clip waits for the next Play
  if (waiting_) {
    if (clip->checking()) return;
    waiting_ = false;
    if (!OpenDecoder()) return Stop();
    Restart();
  }
  if (!decoder_) return Stop();
  if (justStarted_) justStarted_ = false;
  else if (!held_) playTime_ += dt;
  if (!ShowDue()) return;
  if (!atEnd_) return;
  const double end = lastTime_ + 1.0 / decoder_->frameRate();
  if (playTime_ + kEpsilon < end) return;
  if (!isLooping || frame_ < 0) return Finish();
  std::string error;
  if (!decoder_->Rewind(error)) return Fail(error);
  playTime_ -= end;
  pending_ = atEnd_ = false;
  lastTime_ = 0;
  frame_ = -1;
  ShowDue();
}

}  // namespace picturn
