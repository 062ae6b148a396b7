#pragma once
// Plays a video clip into its target render texture, in step with unscaled
// game time (a slowed game does not slow the reward video). The picture due
// at the current time is decoded when the frame's media step runs, so a
// raw image showing the render texture shows the video. A player without a
// clip plays nothing. A player started on a clip still being checked plays
// (isPlaying) but shows nothing until the check is done; its video then
// starts from the beginning. A player on an inactive object (or disabled)
// plays nothing, and deactivating its object stops it.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/media/RenderTexture.h"
#include "engine/media/VideoClip.h"

namespace picturn {

class VideoDecoder;

class VideoPlayer : public Component {
  PICTURN_TYPE(VideoPlayer, Component)

 public:
  VideoPlayer();
  ~VideoPlayer() override;

  std::shared_ptr<VideoClip> clip;
  std::shared_ptr<RenderTexture> targetTexture;
  bool isLooping = false;
  bool playOnAwake = true;

  // From the start, or on from where Pause left it.
  void Play();
  void Pause();
  // Stops and goes back to the start; a hold is let go.
  void Stop();
  // Stops and lets go of what the clip opened (its decoder and buffers),
  // which a stopped player otherwise keeps to start again at once: for a
  // player that plays seldom. The next Play opens the clip again.
  void Close();
  // Held, a playing video waits at the picture it shows (its first, when
  // held from its start) and its time stands still, while it stays playing;
  // let go, it plays on from that picture, which then lasts its whole time.
  // What starts a video before it can be seen holds it until it shows.
  void Hold(bool held);
  bool isHeld() const { return held_; }
  bool isPlaying() const { return playing_; }
  bool isPaused() const { return paused_; }
  // Index of the picture last shown; -1 before the first.
  int32_t frame() const { return frame_; }
  double time() const { return playTime_; }

  // The frame's media step: shows the picture due after dt more seconds.
  void Advance(double dt);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void SetPlaying(bool playing);
  void SetFrame(int32_t) {}  // the picture follows the playing time; dumps only read it
  bool OpenDecoder();
  void Restart();  // from the first picture, on the next Advance
  bool ShowDue();  // false when the video failed and stopped
  void Fail(const std::string& what);
  void Finish();

  std::unique_ptr<VideoDecoder> decoder_;
  std::shared_ptr<VideoClip> openClip_;
  bool playing_ = false;
  bool paused_ = false;
  bool justStarted_ = false;
  bool pending_ = false;       // a decoded picture waits for its time
  bool firstDecoded_ = false;  // the decoder came from the clip with its first picture decoded
  bool waiting_ = false;       // started on a clip still being checked
  bool atEnd_ = false;
  bool needsRewind_ = false;
  bool held_ = false;
  double playTime_ = 0;
  double lastTime_ = 0;  // time of the picture last shown
  int32_t frame_ = -1;
};

}  // namespace picturn
