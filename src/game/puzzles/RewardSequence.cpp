#include "game/puzzles/RewardSequence.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/media/VideoPlayer.h"
#include "engine/ui/RectTransform.h"
#include "game/puzzles/PictureMedia.h"
#include "game/puzzles/PuzzleScreen.h"
#include "game/puzzles/StickerBook.h"
#include "game/sound/SoundManager.h"
#include "game/sound/SoundSwitches.h"

namespace picturn {

void RewardSequence::TakeDown() {
  if (GameObject* surface = screen_.rawImageVideo.get()) surface->SetActive(false);
  if (VideoPlayer* player = screen_.videoPlayer.get()) {
    if (player->targetTexture) player->targetTexture->Release();
    player->Stop();
  }
  if (DrawnCelebration* drawn = screen_.celebration()) drawn->Skip();
  Silence();
}

void RewardSequence::Silence() {
  screen_.CancelInvoke("ShowVideo");
  waiting_ = Waiting::Nothing;
  showDue_ = false;
  EndCelebration();
  StopSounds();
}

void RewardSequence::Clear(bool served) {
  screen_.audioVideo.reset();
  screen_.voiceVideo.reset();
  if (VideoPlayer* player = screen_.videoPlayer.get()) player->clip.reset();
  pending_ = served;
}

void RewardSequence::TakeIfLoaded() {
  if (playing_.RestLoaded()) Take();
}

bool RewardSequence::LoadOneMore() {
  if (!pending_) return false;
  const bool loaded = playing_.LoadOneMore(screen_.world());
  if (playing_.RestLoaded()) Take();
  return loaded;
}

void RewardSequence::Take() {
  playing_.LoadRest(screen_.world());
  pending_ = !playing_.RestLoaded();
  // A family picture's line is the drawn celebration's to play.
  screen_.audioVideo = playing_.sound;
  screen_.voiceVideo = playing_.family() ? nullptr : playing_.voice;
  if (playing_.family()) return;
  if (VideoPlayer* player = screen_.videoPlayer.get()) player->clip = playing_.video;
  else screen_.world().log().Errorf("{}: no video player is set; the reward shows no video", screen_.Who());
}

void RewardSequence::StartVideo() {
  // Started now, so that its first picture is ready, but held there until
  // its surface shows: the child sees the video from its start.
  if (VideoPlayer* player = screen_.videoPlayer.get()) {
    player->Play();
    player->Hold(true);
  }
}

void RewardSequence::Begin() {
  // A move that ends after its screen was left (the last tile still
  // turning) rewards nothing: no jingle over the menu, no hidden video.
  if (!screen_.isActiveAndEnabled()) return;
  StickerBook::Add(screen_.world(), playing_.number);
  if (pending_) Take();  // solved within a few frames of its set-up
  screen_.Play(screen_.audioFinish.get());
  SoundSwitches::Buzz(screen_.world(), kSolvedBuzz);
  showDue_ = false;
  if (playing_.family()) {
    // No video to ready: the drawn celebration comes in its place.
    waiting_ = playing_.RestComing(screen_.world()) ? Waiting::Media : Waiting::Nothing;
  } else if (playing_.RestComing(screen_.world())) {
    // Nothing to show yet: the child is cheered meanwhile.
    waiting_ = Waiting::Media;
    if (Confetti* confetti = Celebration()) confetti->Rain();
  } else {
    waiting_ = Waiting::Nothing;
    StartVideo();
  }
  screen_.Invoke("ShowVideo", 1.0f);
  screen_.onSolved.Invoke();
}

void RewardSequence::Update() {
  switch (waiting_) {
    case Waiting::Nothing: return;
    case Waiting::Media:
      if (playing_.RestComing(screen_.world())) return;
      Take();
      if (playing_.family()) {
        waiting_ = Waiting::Nothing;
        if (showDue_) Show();
        return;
      }
      if (Confetti* confetti = confetti_.get()) confetti->StopRaining();
      StartVideo();
      waiting_ = showDue_ ? Waiting::FirstPicture : Waiting::Nothing;
      showBy_ = screen_.world().time().time() + kFirstPictureSeconds;
      return;
    case Waiting::FirstPicture:
      // Shown before its first picture is drawn, the surface would show an
      // empty frame; a video that is slow to open is not waited for long.
      if (VideoPlayer* player = screen_.videoPlayer.get();
          player && player->isPlaying() && player->frame() < 0 && screen_.world().time().time() < showBy_)
        return;
      waiting_ = Waiting::Nothing;
      showDue_ = false;
      ShowNow();
      return;
  }
}

void RewardSequence::Show() {
  if (waiting_ != Waiting::Nothing) {
    showDue_ = true;  // shown once its media are in
    return;
  }
  ShowNow();
}

void RewardSequence::ShowNow() {
  if (playing_.family()) {
    if (DrawnCelebration* drawn = screen_.celebration()) drawn->Celebrate(playing_.picture, playing_.voice);
    else
      screen_.world().log().Errorf("{}: no drawn celebration is set; the family picture has no reward", screen_.Who());
    screen_.onRewardShown.Invoke();
    return;
  }
  if (GameObject* surface = screen_.rawImageVideo.get()) surface->SetActive(true);
  if (VideoPlayer* player = screen_.videoPlayer.get()) player->Hold(false);
  screen_.Play(screen_.audioVideo);
  screen_.PlayVoice(screen_.voiceVideo);
  screen_.onRewardShown.Invoke();
}

Confetti* RewardSequence::Celebration() {
  if (Confetti* confetti = confetti_.get()) {
    confetti->gameObject().SetAsLastSibling();  // over whatever the screen has shown since
    return confetti;
  }
  // Over the whole screen, above everything on it, taking no touch: made
  // here rather than in the scene, as only a reward still on its way needs it.
  GameObject* object =
      screen_.world().CreateGameObject("Confetti", &screen_.gameObject(), &RectTransform::StaticType());
  if (auto* rect = dynamic_cast<RectTransform*>(&object->transform())) {
    rect->SetAnchorMin({0.0f, 0.0f});
    rect->SetAnchorMax({1.0f, 1.0f});
    rect->SetSizeDelta({0.0f, 0.0f});
  }
  confetti_ = object->AddComponent<Confetti>();
  return confetti_.get();
}

void RewardSequence::EndCelebration() {
  if (Confetti* confetti = confetti_.get()) confetti->Clear();
}

void RewardSequence::StopSounds() {
  SoundManager* sound = screen_.soundManager.get();
  if (!sound) return;
  if (screen_.audioVideo) sound->StopAudio(screen_.audioVideo);
  if (screen_.voiceVideo) sound->StopAudio(screen_.voiceVideo);
}

}  // namespace picturn
