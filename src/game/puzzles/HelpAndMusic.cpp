#include "game/puzzles/HelpAndMusic.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/motion/UIScaleTween.h"
#include "game/puzzles/PuzzleScreen.h"

namespace picturn {

void HelpAndMusic::Zoom(bool in) {
  UIScaleTween* zoom = screen_.solution ? screen_.solution->GetComponent<UIScaleTween>() : nullptr;
  if (!zoom) {
    if (!reportedNoZoom_)
      screen_.world().log().Errorf("{}: the solution picture has no UIScaleTween to zoom it for help", screen_.Who());
    reportedNoZoom_ = true;
    return;
  }
  if (in) zoom->PlayTween(false);
  else zoom->ReverseTween();
}

void HelpAndMusic::SetMusic(bool on) {
  if (GameObject* music = screen_.musicManager.get()) music->SetActive(on);
}

}  // namespace picturn
