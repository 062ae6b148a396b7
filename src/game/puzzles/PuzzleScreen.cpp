#include "game/puzzles/PuzzleScreen.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/media/TexturePreload.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/motion/UIScaleTween.h"

namespace picturn {

std::string PuzzleScreen::Who() const { return type().name + " on " + gameObject().Path(); }

std::string PuzzleScreen::Language() const {
  // Nothing stored yet reads as Spanish, the game's first language.
  const std::string code = world().prefs().GetString("language");
  return code.empty() ? "es" : code;
}

// ---- the cycle

std::vector<int32_t> PuzzleScreen::ShuffledRange() {
  std::vector<int32_t> numbers(kCycleLength);
  std::iota(numbers.begin(), numbers.end(), firstPicture_);
  ListShuffle(numbers);
  return numbers;
}

void PuzzleScreen::CreateList() {
  for (int32_t n = firstPicture_; n < firstPicture_ + kCycleLength; ++n) list.push_back(n);
  list = ListShuffle(list);
}

std::vector<int32_t>& PuzzleScreen::ListShuffle(std::vector<int32_t>& aList) {
  // A fresh generator for every shuffle, seeded from the tick count. A run
  // given a seed draws the generator's seed from the game's own random
  // numbers instead, so that it shows the same pictures every time even on
  // a real clock (headless runs have a fixed clock anyway).
  const int32_t seed = world().options().seed != 0 ? world().random().Range(std::numeric_limits<int32_t>::min(),
                                                                            std::numeric_limits<int32_t>::max())
                                                   : static_cast<int32_t>(world().time().TickCount());
  Random::Generator generator(seed);
  const size_t n = aList.size();
  for (size_t i = 0; i < n; ++i) {
    const size_t j = i + static_cast<size_t>(generator.NextDouble() * static_cast<double>(n - i));
    std::swap(aList[i], aList[j]);
  }
  return aList;
}

bool PuzzleScreen::TakeNextPicture(PictureMedia& media) {
  const std::string language = Language();
  TexturePreload& preload = world().Get<TexturePreload>();
  // At most every number of two cycles: enough to get past any number of
  // broken pictures, and an end when none of them loads.
  for (int tries = 0; tries < 2 * kCycleLength; ++tries) {
    if (list.empty()) {
      if (static_cast<int32_t>(unloadable_.size()) >= kCycleLength) break;
      if (!upcoming_.empty()) list = std::move(upcoming_);
      else CreateList();
      upcoming_.clear();
    }
    const int32_t n = list.front();
    list.erase(list.begin());
    if (unloadable_.count(n)) continue;

    if (next_ && next_->number == n) {
      media = std::move(*next_);
      next_.reset();
    } else {
      DropNext();
      media = PictureMedia{};
      media.number = n;
    }
    if (media.language != language) {
      // The menu changed the language since this picture was prepared: the
      // line in the other language will not be heard.
      if (media.voiceLoaded && n != current_.number)
        world().resources().Unload(PictureMedia::VoicePath(media.language, n));
      media.language = language;
      media.voice.reset();
      media.voiceLoaded = false;
    }
    if (!media.pictureLoaded) media.picture = preload.Load(PictureMedia::PicturePath(n));
    media.pictureLoaded = true;
    if (media.picture && CanBuildFrom(*media.picture)) return true;
    world().log().Errorf("{}: the picture \"{}\" cannot be loaded; the next picture is served instead", Who(),
                         PictureMedia::PicturePath(n));
    unloadable_.insert(n);
    Unload(media);
  }
  if (!reportedNoPicture_) {
    world().log().Errorf("{}: none of the pictures {} to {} can be loaded; the board stays empty", Who(), firstPicture_,
                         firstPicture_ + kCycleLength - 1);
    reportedNoPicture_ = true;
  }
  return false;
}

int32_t PuzzleScreen::PeekNextNumber() {
  for (int32_t n : list)
    if (!unloadable_.count(n)) return n;
  if (!list.empty() || static_cast<int32_t>(unloadable_.size()) >= kCycleLength) return 0;
  // The cycle is over: the next set-up starts the one shuffled here.
  if (upcoming_.empty()) upcoming_ = ShuffledRange();
  for (int32_t n : upcoming_)
    if (!unloadable_.count(n)) return n;
  return 0;
}

// ---- set-up

void PuzzleScreen::CreatePieces() {
  BeforeSetUp();
  if (GameObject* surface = rawImageVideo.get()) surface->SetActive(false);
  VideoPlayer* player = videoPlayer.get();
  if (player) {
    if (player->targetTexture) player->targetTexture->Release();
    player->Stop();
  }
  // A reward still due belongs to the picture that is going: it must not
  // show over the new one, nor its sound go on under it.
  CancelInvoke("ShowVideo");
  StopRewardSounds();
  ++setUpCount_;

  PictureMedia media;
  const bool served = TakeNextPicture(media);
  ClearBoard();
  const PictureMedia previous = std::move(current_);
  current_ = PictureMedia{};
  // The reward's video, sound and voice are wanted only once the picture is
  // solved: what was not loaded ahead comes one a frame after this one (see
  // Update), so that an opening does not wait for them.
  audioVideo.reset();
  voiceVideo.reset();
  if (player) player->clip.reset();
  rewardPending_ = served;
  if (!served) {
    Unload(previous);
    return;
  }

  const std::shared_ptr<Texture>& picture = media.picture;
  const float width = static_cast<float>(picture->width()), height = static_cast<float>(picture->height());
  if (GameObject* s = solution.get()) {
    if (Image* image = s->GetComponent<Image>())
      image->sprite = Sprite::Create(picture, {0, 0, width, height}, {0.5f, 0.5f});
    if (auto* rect = dynamic_cast<RectTransform*>(&s->transform())) rect->SetSize({width, height});
  }
  current_ = std::move(media);
  BuildBoard(current_.picture);
  if (current_.RestLoaded()) TakeReward();

  // The last picture's media are done with; the next cycle loads them again.
  Unload(previous);
}

void PuzzleScreen::Unload(const PictureMedia& media) {
  if (media.number == 0 || media.number == current_.number) return;
  Resources& resources = world().resources();
  resources.Unload(PictureMedia::PicturePath(media.number));
  resources.Unload(PictureMedia::VideoPath(media.number));
  resources.Unload(PictureMedia::SoundPath(media.number));
  resources.Unload(PictureMedia::VoicePath(media.language, media.number));
}

void PuzzleScreen::DropNext() {
  if (!next_) return;
  // Its decoding may still be running; what it loaded already is in the
  // cache, which would otherwise keep every picture ever prepared.
  world().Get<TexturePreload>().Forget(PictureMedia::PicturePath(next_->number));
  Unload(*next_);
  next_.reset();
}

void PuzzleScreen::PrepareNext() {
  const int32_t n = PeekNextNumber();
  if (n == 0) return;
  TexturePreload& preload = world().Get<TexturePreload>();
  const std::string path = PictureMedia::PicturePath(n);
  if (!next_ || next_->number != n) {
    DropNext();
    next_.emplace();
    next_->number = n;
    next_->language = Language();
    preload.Request(path);
    return;
  }
  // One step a frame, so that no frame carries more than one of them; the
  // picture is taken once its decoding off the frame is done.
  PictureMedia& next = *next_;
  if (!next.pictureLoaded && (preload.Ready(path) || !TexturePreload::threaded())) {
    next.picture = preload.Load(path);
    next.pictureLoaded = true;
    return;
  }
  if (next.LoadOneMore(world())) return;
  if (next.pictureLoaded && !next.boardPrepared) {
    if (next.picture && CanBuildFrom(*next.picture)) PrepareBoard(next.picture);
    next.boardPrepared = true;
  }
}

// ---- lifecycle

void PuzzleScreen::Awake() { PrepareOpening(); }

void PuzzleScreen::PrepareOpening() {
  // Every opening starts a fresh cycle.
  list.clear();
  upcoming_.clear();
  DropNext();
  openingPrepared_ = prepareAhead;
  if (!prepareAhead) return;
  CreateList();
  const int32_t n = PeekNextNumber();
  if (n == 0) return;
  next_.emplace();
  next_->number = n;
  next_->language = Language();
  world().Get<TexturePreload>().Request(PictureMedia::PicturePath(n));
}

void PuzzleScreen::OnEnable() {
  if (GameObject* music = musicManager.get()) music->SetActive(false);
  if (!openingPrepared_) {
    list.clear();
    upcoming_.clear();
    DropNext();
  }
  openingPrepared_ = false;
  OnActivated();
  CreatePieces();
}

void PuzzleScreen::OnDisable() {
  // A reward due in the coming second, or showing, must not sound over the menu.
  CancelInvoke("ShowVideo");
  StopRewardSounds();
  if (GameObject* music = musicManager.get()) music->SetActive(true);
  // Closed (not destroyed, nor the whole game ending): ready the next opening.
  if (!gameObject().activeSelf()) PrepareOpening();
}

void PuzzleScreen::TakeReward() {
  current_.LoadRest(world());
  rewardPending_ = false;
  audioVideo = current_.sound;
  voiceVideo = current_.voice;
  if (VideoPlayer* player = videoPlayer.get()) player->clip = current_.video;
  else world().log().Errorf("{}: no video player is set; the reward shows no video", Who());
}

void PuzzleScreen::Update() {
  if (current_.number == 0) return;
  // One load a frame: the reward's media first, then the next picture's.
  if (rewardPending_) {
    const bool loaded = current_.LoadOneMore(world());
    if (current_.RestLoaded()) TakeReward();
    if (loaded) return;
  }
  if (prepareAhead) PrepareNext();
}

// ---- help, reward

void PuzzleScreen::Zoom(bool in) {
  UIScaleTween* zoom = solution ? solution->GetComponent<UIScaleTween>() : nullptr;
  if (!zoom) {
    if (!reportedNoZoom_)
      world().log().Errorf("{}: the solution picture has no UIScaleTween to zoom it for help", Who());
    reportedNoZoom_ = true;
    return;
  }
  if (in) zoom->PlayTween(false);
  else zoom->ReverseTween();
}

void PuzzleScreen::PressHelp() { Zoom(true); }
void PuzzleScreen::ReleaseHelp() { Zoom(false); }

void PuzzleScreen::Play(const std::shared_ptr<AudioClip>& clip) {
  if (SoundManager* sound = soundManager.get()) sound->PlayAudio(clip);
  else world().log().Errorf("{}: no sound manager is set", Who());
}

void PuzzleScreen::RunCompletion() {
  if (rewardPending_) TakeReward();  // solved within a few frames of its set-up
  Play(audioFinish.get());
  if (VideoPlayer* player = videoPlayer.get()) player->Play();
  Invoke("ShowVideo", 1.0f);
  onSolved.Invoke();
}

void PuzzleScreen::ShowVideo() {
  if (GameObject* surface = rawImageVideo.get()) surface->SetActive(true);
  Play(audioVideo);
  Play(voiceVideo);
  onRewardShown.Invoke();
}

void PuzzleScreen::StopRewardSounds() {
  SoundManager* sound = soundManager.get();
  if (!sound) return;
  if (audioVideo) sound->StopAudio(audioVideo);
  if (voiceVideo) sound->StopAudio(voiceVideo);
}

}  // namespace picturn
