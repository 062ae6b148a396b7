/*
 * Plays a timed reward over a solved picture, with motion, confetti and sound. Celebrate sets
 * everything going and activates the object, Update counts game time towards the end, and
 * celebrating_ makes the ways of ending it do nothing when no run is on. Only a run that lasts its
 * full time raises onFinished; Skip and OnDisable cut it short and stop the sounds.
 */
#include "game/puzzles/DrawnCelebration.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/media/Sprite.h"

namespace picturn {

PICTURN_REGISTER(DrawnCelebration)

void DrawnCelebration::Describe(TypeBuilder<DrawnCelebration>& t) {
  t.Field("photo", &DrawnCelebration::photo)
      .Field("bounce", &DrawnCelebration::bounce)
      .Field("confetti", &DrawnCelebration::confetti)
      .Field("soundManager", &DrawnCelebration::soundManager)
      .Field("jingle", &DrawnCelebration::jingle)
      .Field("solution", &DrawnCelebration::solution)
      .Field("seconds", &DrawnCelebration::seconds)
      .Field("rainSeconds", &DrawnCelebration::rainSeconds)
      .Field("onFinished", &DrawnCelebration::onFinished)
      .Op("StartOverSolution", &DrawnCelebration::StartOverSolution)
      .Op("Skip", &DrawnCelebration::Skip)
      .Property("celebrating", &DrawnCelebration::celebrating, &DrawnCelebration::SetCelebrating);
}

void DrawnCelebration::Celebrate(const std::shared_ptr<Texture>& picture, const std::shared_ptr<AudioClip>& line,
                                 const std::shared_ptr<AudioClip>& ownJingle) {
  // The earlier run's clips must be stopped before playingJingle_ and playingLine_ are overwritten
  // below, as StopSounds knows them only from there.
  if (celebrating_) StopSounds();
  celebrating_ = true;
  rainStopped_ = false;
  elapsed_ = 0;
  gameObject().SetActive(true);

  if (!picture) world().log().Errorf("DrawnCelebration on {}: no picture to celebrate", gameObject().Path());
  if (RawImage* shown = photo.get()) shown->texture = picture;
  else world().log().Errorf("DrawnCelebration on {}: no photo is set", gameObject().Path());
  // From small, every time: a bounce still running from a start a moment
  // ago starts over.
  if (UIScaleTween* b = bounce.get()) {
    b->Stop();
    b->ResetPositions();
    b->PlayTween(true);
  }
  if (Confetti* c = confetti.get()) {
    c->Clear();
    c->Rain();
  }

  playingJingle_ = ownJingle ? ownJingle : jingle.get();
  playingLine_ = line;
  if (!line) world().log().Errorf("DrawnCelebration on {}: no spoken line is given", gameObject().Path());
  SoundManager* sound = soundManager.get();
  if (!sound) {
    world().log().Errorf("DrawnCelebration on {}: no sound manager is set", gameObject().Path());
    // Only the sound is given up: celebrating_ is already set, so Update still times the run and
    // raises onFinished.
    return;
  }
  if (playingJingle_) sound->PlayAudio(playingJingle_);
  if (playingLine_) sound->PlayVoice(playingLine_);
}

void DrawnCelebration::StartOverSolution(const std::string& linePath) {
  std::shared_ptr<Texture> picture;
  // Without a solution image or sprite the picture stays null, which Celebrate logs before
  // carrying on.
  if (Image* whole = solution.get(); whole && whole->sprite) picture = whole->sprite->texture();
  Celebrate(picture, world().resources().Load<AudioClip>(linePath));
}

void DrawnCelebration::Skip() {
  if (!celebrating_) return;
  StopSounds();
  End();
}

void DrawnCelebration::Update() {
  if (!celebrating_) return;
  elapsed_ += world().time().deltaTime();
  // With the default times the rain stops at 2.2 s and the end comes at 3.5 s, leaving 1.3 s for
  // the last pieces to fall.
  if (!rainStopped_ && elapsed_ >= rainSeconds) {
    // The last paper and stars fall out of sight before it ends.
    rainStopped_ = true;
    if (Confetti* c = confetti.get()) c->StopRaining();
  }
  if (elapsed_ < seconds) return;
  // End comes first, so a listener finds celebrating() false and can call Celebrate again without
  // End hiding the new run.
  End();
  onFinished.Invoke();
}

void DrawnCelebration::OnDisable() {
  // The screen closed under it: nothing of it sounds over the menu, and
  // it is gone when the screen opens again.
  if (!celebrating_) return;
  StopSounds();
  celebrating_ = false;
  if (Confetti* c = confetti.get()) c->Clear();
  if (RawImage* shown = photo.get()) shown->texture.reset();
  gameObject().SetActive(false);
}

void DrawnCelebration::End() {
  // Cleared before SetActive(false), so an OnDisable that follows from it returns at its guard.
  // The sounds are left alone here; Skip stops them itself.
  celebrating_ = false;
  if (Confetti* c = confetti.get()) c->Clear();
  if (RawImage* shown = photo.get()) shown->texture.reset();  // the picture is not held past its celebration
  gameObject().SetActive(false);
}

// Forgets both clips even without a sound manager, so a second call has nothing left to stop.
void DrawnCelebration::StopSounds() {
  if (SoundManager* sound = soundManager.get()) {
    if (playingJingle_) sound->StopAudio(playingJingle_);
    if (playingLine_) sound->StopAudio(playingLine_);
  }
  playingJingle_.reset();
  playingLine_.reset();
}

}  // namespace picturn
