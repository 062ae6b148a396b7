/*
 * Raises a piece's events on behalf of the puzzle, which hands over a plain object: when it is
 * null or has no PuzzlePiece, no event is raised and nothing is logged.
 */
#include "game/puzzles/PuzzlePiece.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "game/sound/SoundSwitches.h"

namespace picturn {

PICTURN_REGISTER(PuzzlePiece)

void PuzzlePiece::Describe(TypeBuilder<PuzzlePiece>& t) {
  t.Field("onRight", &PuzzlePiece::onRight)
      .Field("onHint", &PuzzlePiece::onHint)
      .Op("Right", &PuzzlePiece::Right)
      .Op("Hint", &PuzzlePiece::Hint);
}

void PuzzlePiece::RaiseRight(GameObject* piece) {
  // Comes before the component is looked up, so a piece without one still buzzes.
  if (piece) SoundSwitches::Buzz(piece->world(), kRightBuzz);
  if (PuzzlePiece* p = piece ? piece->GetComponent<PuzzlePiece>() : nullptr) p->Right();
}

void PuzzlePiece::RaiseHint(GameObject* piece) {
  if (PuzzlePiece* p = piece ? piece->GetComponent<PuzzlePiece>() : nullptr) p->Hint();
}

}  // namespace picturn
