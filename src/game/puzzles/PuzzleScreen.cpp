#include "game/puzzles/PuzzleScreen.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/media/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/puzzles/PuzzleHint.h"

namespace picturn {

std::string PuzzleScreen::Who() const { return type().name + " on " + gameObject().Path(); }

void PuzzleScreen::Play(const std::shared_ptr<AudioClip>& clip) {
  if (SoundManager* sound = soundManager.get()) sound->PlayAudio(clip);
  else world().log().Errorf("{}: no sound manager is set", Who());
}

DrawnCelebration* PuzzleScreen::celebration() {
  if (!celebration_) celebration_ = gameObject().GetComponentInChildren<DrawnCelebration>(true);
  return celebration_.get();
}

void PuzzleScreen::PlayVoice(const std::shared_ptr<AudioClip>& line) {
  if (SoundManager* sound = soundManager.get()) sound->PlayVoice(line);
  else world().log().Errorf("{}: no sound manager is set", Who());
}

// ---- set-up

bool PuzzleScreen::TakeNextPicture(PictureMedia& media) {
  const bool served = cycle_.Serve(world(), [&](int32_t n) {
    media = preparer_.Take(world(), n);
    if (media.picture && CanBuildFrom(*media.picture)) return true;
    // A family picture that did not load has said why already.
    if (!PictureMedia::IsFamily(n) || media.picture)
      world().log().Errorf("{}: the picture \"{}\" cannot be loaded; the next picture is served instead", Who(),
                           PictureMedia::PicturePath(n));
    preparer_.Unload(world(), media);
    return false;
  });
  if (!served && !reportedNoPicture_ && !cycle_.waiting()) {
    world().log().Errorf("{}: none of the pictures {} to {} can be loaded; the board stays empty", Who(),
                         cycle_.first(), cycle_.last());
    reportedNoPicture_ = true;
  }
  return served;
}

void PuzzleScreen::CreatePieces() {
  BeforeSetUp();
  // A reward still due belongs to the picture that is going: it must not
  // show over the new one, nor its sound go on under it.
  reward_.TakeDown();
  ++setUpCount_;
  ChooseLevel();

  PictureMedia media;
  const bool served = TakeNextPicture(media);
  ClearBoard();
  const PictureMedia previous = std::move(current_);
  current_ = PictureMedia{};
  // The reward's video, sound and voice are wanted only once the picture is
  // solved: what was not loaded ahead comes one a frame after this one (see
  // Update), so that an opening does not wait for them.
  reward_.Clear(served);
  if (!served) {
    preparer_.Unload(world(), previous);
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
  reward_.TakeIfLoaded();

  // The last picture's media are done with; the next cycle loads them again.
  preparer_.Unload(world(), previous);
}

void PuzzleScreen::ChooseLevel() {
  if (current_.number != 0) levels_.Count(world().prefs(), level_, played_);
  played_ = PuzzleLevel::Played{};
  NewHints();
  level_ = levels_.Current(world().prefs());
  ApplyLevel(level_);
}

int32_t PuzzleScreen::NewHints() {
  const PuzzleHint* hint = gameObject().GetComponent<PuzzleHint>();
  const int32_t shown = hint ? hint->hintsShown : 0;
  // The hint counts from its screen's opening.
  const int32_t added = shown >= hintsSeen_ ? shown - hintsSeen_ : shown;
  hintsSeen_ = shown;
  return added;
}

void PuzzleScreen::RunCompletion() {
  if (!played_.solved) {
    played_.solved = true;
    played_.pieces = PieceCount();
  }
  reward_.Begin();
}

void PuzzleScreen::PrepareNext() {
  PictureMedia* next = preparer_.Step(world());
  if (!next) return;
  if (next->picture && CanBuildFrom(*next->picture)) PrepareBoard(next->picture);
  next->boardPrepared = true;
}

// ---- lifecycle

void PuzzleScreen::Awake() { preparer_.PrepareOpening(world(), prepareAhead); }

void PuzzleScreen::OnEnable() {
  help_.SilenceMusic();
  preparer_.Open(world());
  OnActivated();
  CreatePieces();
}

void PuzzleScreen::OnDisable() {
  reward_.Silence();
  help_.Close();
  help_.ResumeMusic();
  // Closed (not destroyed, nor the whole game ending): ready the next opening.
  if (!gameObject().activeSelf()) {
    // Nothing draws a closed screen, and its next opening sets up a picture
    // before it is drawn: the renderer's copy of this one goes meanwhile.
    if (current_.picture) current_.picture->ReleaseRendererCopy();
    LetGoOfBoard();
    preparer_.PrepareOpening(world(), prepareAhead);
  }
}

void PuzzleScreen::Update() {
  help_.Update();
  if (current_.number == 0) {
    // Opened before any of its pictures had come: set up once one is here.
    if (cycle_.waiting() && cycle_.PictureHere(world())) CreatePieces();
    return;
  }
  if (!played_.solved) {
    played_.seconds += world().time().deltaTime();
    played_.hints += NewHints();
  }
  reward_.Update();
  // One load a frame: the reward's media first, then the next picture's.
  if (reward_.LoadOneMore()) return;
  if (prepareAhead) PrepareNext();
}

}  // namespace picturn
