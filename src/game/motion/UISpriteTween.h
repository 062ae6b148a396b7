#pragma once
// A flip-book on the object's UI image: steps its sprite through
// ImageSpriteList, frame 0 to the last or back, with the linear curve, under
// the played guard. Hidden, it goes back to frame 0 and may play again.
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/media/Sprite.h"
#include "engine/ui/Image.h"
#include "game/motion/TweenComponent.h"

namespace picturn {

class UISpriteTween : public AutoStartTween {
  PICTURN_TYPE(UISpriteTween, AutoStartTween)

 public:
  std::vector<std::shared_ptr<Sprite>> ImageSpriteList;
  float Delay = 0;
  float Duration = 0;
  LoopType Loop = LoopType::None;
  bool IgnoreTimeScale = false;
  Event OnStart;
  Event OnCompleted;
  Event OnStartReverse;
  Event OnCompletedReverse;
  Ref<Image> image;
  bool Played = false;

  void PlayTween();
  void ReverseTween();
  void ToggleTween() { Played ? ReverseTween() : PlayTween(); }
  // What a designer's reset does: with at least one sprite, the image shows frame 0.
  void Reset();

  static constexpr TweenCallbacks kForward = {"UISpriteTween_onstarttween", "UISpriteTween_onupdatetween",
                                              "UISpriteTween_oncompletedtween"};
  static constexpr TweenCallbacks kReverse = {"UISpriteTween_onstartreversetween", "UISpriteTween_onupdatetween",
                                              "UISpriteTween_oncompletedreversetween"};

 protected:
  void Start() override;
  void OnDisable() override;
  void AutoPlay() override { PlayTween(); }

 private:
  // A run over the frame numbers, 0 to N forward: N, one past the last frame,
  // is the closing value and changes nothing.
  void Run(bool forward);
  bool Ready();
  void ShowFrame(int32_t position);
};

}  // namespace picturn
