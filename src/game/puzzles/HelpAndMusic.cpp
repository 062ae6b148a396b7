#include "game/puzzles/HelpAndMusic.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/motion/UIScaleTween.h"
#include "game/puzzles/PuzzleScreen.h"

namespace picturn {

double HelpAndMusic::Now() const { return screen_.world().time().time(); }

void HelpAndMusic::PressHelp() {
  // Only a press that zooms the picture in starts the count of a tap.
  if (!held_ && tapZoomEndsAt_ < 0) pressedAt_ = Now();
  held_ = true;
  Zoom(true);
}

void HelpAndMusic::ReleaseHelp() {
  const bool wasHeld = held_;
  held_ = false;
  const double now = Now();
  if (tapZoomEndsAt_ >= 0) {
    // A tap's zoom shows: it keeps its time, and a finger held past it lets
    // the picture go now.
    if (now < tapZoomEndsAt_) return;
    tapZoomEndsAt_ = -1;
  } else if (wasHeld && now - pressedAt_ < kTapSeconds) {
    tapZoomEndsAt_ = now + kTapZoomSeconds;
    return;
  }
  Zoom(false);
}

void HelpAndMusic::Update() {
  if (tapZoomEndsAt_ < 0 || held_ || Now() < tapZoomEndsAt_) return;
  tapZoomEndsAt_ = -1;
  Zoom(false);
}

void HelpAndMusic::Close() {
  held_ = false;
  if (tapZoomEndsAt_ < 0) return;
  tapZoomEndsAt_ = -1;
  Zoom(false);
}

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
