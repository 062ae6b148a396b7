#pragma once
// The reward of a picture that has no video: the game's own celebration
// drawn over the solved photo. The photo comes up in its frame and bounces
// there until it rests, confetti and stars fall over it, and a jingle and a
// spoken line sound; after `seconds`, about a reward video's length, it
// hides and raises onFinished.
//
// It lies hidden in each puzzle screen and is inert until started: hidden,
// it draws nothing, takes no touch and sounds nothing; playing, its frame
// keeps the board under it from being played. Skip (the next
// button, through the picture going, or the screen closing) ends it at
// once: its sounds stop and onFinished is not raised, as the picture it
// celebrated is gone. Started again while it plays, it starts over.
#include <memory>
#include <string>

#include "engine/base/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/media/AudioClip.h"
#include "engine/media/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "game/motion/Confetti.h"
#include "game/motion/UIScaleTween.h"
#include "game/sound/SoundManager.h"

namespace picturn {

class DrawnCelebration : public Component {
  PICTURN_TYPE(DrawnCelebration, Component)

 public:
  Ref<RawImage> photo;       // shows the solved picture inside the frame
  Ref<UIScaleTween> bounce;  // brings the photo up to its resting size, bouncing
  Ref<Confetti> confetti;    // the paper and stars falling over it
  Ref<SoundManager> soundManager;
  AssetRef<AudioClip> jingle;  // played when no jingle of the picture's own is given
  Ref<Image> solution;         // the screen's whole picture, for StartOverSolution
  float seconds = 3.5f;        // how long it lasts, about a reward video
  float rainSeconds = 2.2f;    // how long new paper and stars keep coming
  Event onFinished;

  // Starts over `picture` with the spoken `line` (the parent's or the
  // game's), and `ownJingle` if the picture has one. A missing picture or
  // line is one error line; the rest still plays.
  void Celebrate(const std::shared_ptr<Texture>& picture, const std::shared_ptr<AudioClip>& line,
                 const std::shared_ptr<AudioClip>& ownJingle = nullptr);
  // Starts over the picture the screen's solution shows, with the spoken
  // line at this resource path.
  void StartOverSolution(const std::string& linePath);
  // Ends it at once, silently; nothing happens when it is not playing.
  void Skip();
  bool celebrating() const { return celebrating_; }

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  void SetCelebrating(bool) {}  // dumps only read it
  void StopSounds();
  void End();

  bool celebrating_ = false;
  bool rainStopped_ = false;
  float elapsed_ = 0;
  std::shared_ptr<AudioClip> playingJingle_;
  std::shared_ptr<AudioClip> playingLine_;
};

}  // namespace picturn
