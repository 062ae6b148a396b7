/*
 * Runs a puzzle whose pieces are rings turned about a common centre, leaving the turning itself to
 * RotateImage. BuildBoard hands one picture to the background and the rings, then scrambles the
 * angles; the ring input reports back through PlayCorrectMovement and ActivityEnded, and the
 * latter starts the reward. Progress is read from the rings' current angles, so no separate count
 * has to be kept in step.
 */
#include "game/puzzles/CircularPuzzle.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/media/Sprite.h"
#include "game/puzzles/RotateImage.h"

namespace picturn {

PICTURN_REGISTER(CircularPuzzle)

void CircularPuzzle::Describe(TypeBuilder<CircularPuzzle>& t) {
  t.Field("solution", &CircularPuzzle::solution)
      .Field("list", &CircularPuzzle::list)
      .Field("videoPlayer", &CircularPuzzle::videoPlayer)
      .Field("rawImageVideo", &CircularPuzzle::rawImageVideo)
      .Field("PuzzleImages", &CircularPuzzle::PuzzleImages)
      .Field("rotateImage", &CircularPuzzle::rotateImage)
      .Field("backgroundImage", &CircularPuzzle::backgroundImage)
      .Field("audioFinish", &CircularPuzzle::audioFinish)
      .Field("audioCorrect", &CircularPuzzle::audioCorrect)
      .Field("audioVideo", &CircularPuzzle::audioVideo)
      .Field("soundManager", &CircularPuzzle::soundManager)
      .Field("gameFinished", &CircularPuzzle::gameFinished)
      .Field("musicManager", &CircularPuzzle::musicManager)
      .Field("voiceVideo", &CircularPuzzle::voiceVideo);
  DescribeFlow(t);
  t.Op("ActivityEnded", &CircularPuzzle::ActivityEnded).Op("PlayCorrectMovement", &CircularPuzzle::PlayCorrectMovement);
}

void CircularPuzzle::BuildBoard(const std::shared_ptr<Texture>& picture) {
  // The picture must not be null. Each sprite covers all of it with a central pivot, so only the
  // angles tell a ring's view from the background's.
  const SpriteRect whole{0, 0, static_cast<float>(picture->width()), static_cast<float>(picture->height())};
  if (Image* background = backgroundImage.get()) background->sprite = Sprite::Create(picture, whole, {0.5f, 0.5f});
  for (const Ref<Image>& ring : PuzzleImages)
    if (Image* image = ring.get()) image->overrideSprite = Sprite::Create(picture, whole, {0.5f, 0.5f});
  if (RotateImage* rings = rotateImage.get()) rings->RandomizeAngles();
  else world().log().Errorf("{}: no RotateImage is set; the rings cannot be turned", Who());
}

void CircularPuzzle::ApplyLevel(int32_t level) {
  if (RotateImage* rings = rotateImage.get()) rings->SetRingCount(level);
}

int32_t CircularPuzzle::PieceCount() const {
  const RotateImage* rings = rotateImage.get();
  return rings ? static_cast<int32_t>(rings->ShownRings().size()) : 0;
}

void CircularPuzzle::ActivityEnded() {
  // Repeat calls do nothing until BeforeSetUp clears the flag. It is set after RunCompletion, so
  // Solved() still answers false while that runs.
  if (gameFinished) return;
  RunCompletion();
  gameFinished = true;
}

void CircularPuzzle::PlayCorrectMovement() { Play(audioCorrect.get()); }

GameObject* CircularPuzzle::PieceToMoveNext() const {
  const RotateImage* rings = rotateImage.get();
  if (!rings || gameFinished) return nullptr;
  // Outside in: the outer ring is the largest, the easiest for a small finger.
  const std::vector<RectTransform*> shown = rings->ShownRings();
  // Walks from the end of the list, where the outer ring is: with angles 0, 90, 0 the middle ring
  // is returned.
  for (auto r = shown.rbegin(); r != shown.rend(); ++r)
    if ((*r)->eulerAngles().z != 0.0f) return &(*r)->gameObject();
  return nullptr;
}

// Upright means exactly 0, the same test as in PieceToMoveNext, so a ring at 0.5 degrees is not
// counted.
int32_t CircularPuzzle::PiecesRight() const {
  const RotateImage* rings = rotateImage.get();
  if (!rings) return 0;
  int32_t right = 0;
  for (const RectTransform* r : rings->ShownRings())
    if (r->eulerAngles().z == 0.0f) ++right;
  return right;
}

}  // namespace picturn
