#include "game/puzzles/RewardSequence.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/media/VideoPlayer.h"
#include "game/puzzles/PictureMedia.h"
#include "game/puzzles/PuzzleScreen.h"
#include "game/sound/SoundManager.h"
#include "game/sound/SoundSwitches.h"

namespace picturn {

void RewardSequence::TakeDown() {
  if (GameObject* surface = screen_.rawImageVideo.get()) surface->SetActive(false);
  if (VideoPlayer* player = screen_.videoPlayer.get()) {
    if (player->targetTexture) player->targetTexture->Release();
    player->Stop();
  }
  Silence();
}

void RewardSequence::Silence() {
  screen_.CancelInvoke("ShowVideo");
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
  pending_ = false;
  screen_.audioVideo = playing_.sound;
  screen_.voiceVideo = playing_.voice;
  if (VideoPlayer* player = screen_.videoPlayer.get()) player->clip = playing_.video;
  else screen_.world().log().Errorf("{}: no video player is set; the reward shows no video", screen_.Who());
}

void RewardSequence::Begin() {
  // A move that ends after its screen was left (the last tile still
  // turning) rewards nothing: no jingle over the menu, no hidden video.
  if (!screen_.isActiveAndEnabled()) return;
  if (pending_) Take();  // solved within a few frames of its set-up
  screen_.Play(screen_.audioFinish.get());
  SoundSwitches::Buzz(screen_.world(), kSolvedBuzz);
  // Started now, so that its first picture is ready, but held there until
  // its surface shows: the child sees the video from its start.
  if (VideoPlayer* player = screen_.videoPlayer.get()) {
    player->Play();
    player->Hold(true);
  }
  screen_.Invoke("ShowVideo", 1.0f);
  screen_.onSolved.Invoke();
}

void RewardSequence::Show() {
  if (GameObject* surface = screen_.rawImageVideo.get()) surface->SetActive(true);
  if (VideoPlayer* player = screen_.videoPlayer.get()) player->Hold(false);
  screen_.Play(screen_.audioVideo);
  screen_.PlayVoice(screen_.voiceVideo);
  screen_.onRewardShown.Invoke();
}

void RewardSequence::StopSounds() {
  SoundManager* sound = screen_.soundManager.get();
  if (!sound) return;
  if (screen_.audioVideo) sound->StopAudio(screen_.audioVideo);
  if (screen_.voiceVideo) sound->StopAudio(screen_.voiceVideo);
}

}  // namespace picturn
