#include "game/puzzles/PuzzleHint.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"
#include "game/puzzles/PuzzlePiece.h"
#include "game/puzzles/PuzzleScreen.h"

namespace picturn {

PICTURN_REGISTER(PuzzleHint)

void PuzzleHint::Describe(TypeBuilder<PuzzleHint>& t) {
  t.Field("hintSeconds", &PuzzleHint::hintSeconds)
      .Field("onHint", &PuzzleHint::onHint)
      .Field("hintsShown", &PuzzleHint::hintsShown);
}

PuzzleScreen* PuzzleHint::Puzzle() {
  GameObject& g = gameObject();
  for (size_t i = 0; i < g.componentCount(); ++i)
    if (auto* puzzle = dynamic_cast<PuzzleScreen*>(g.component(i))) return puzzle;
  if (!reportedNoPuzzle_) world().log().Errorf("PuzzleHint on {}: no puzzle on this object", g.Path());
  reportedNoPuzzle_ = true;
  return nullptr;
}

void PuzzleHint::OnEnable() {
  quiet_ = 0;
  lastSetUp_ = lastRight_ = -1;
  hintsShown = 0;
}

void PuzzleHint::Update() {
  PuzzleScreen* puzzle = Puzzle();
  if (!puzzle) return;
  const int32_t setUp = puzzle->setUpCount();
  const int32_t right = puzzle->PiecesRight();
  // Progress starts the quiet spell again; a solved picture has no hint to give.
  if (setUp != lastSetUp_ || right != lastRight_ || puzzle->Solved()) {
    lastSetUp_ = setUp;
    lastRight_ = right;
    quiet_ = 0;
    return;
  }
  // A finger on the glass is a child at work, not a child gone quiet.
  if (world().Get<EventSystem>().pointerDown()) return;
  quiet_ += world().time().deltaTime();
  if (quiet_ < hintSeconds) return;
  quiet_ = 0;
  ++hintsShown;
  PuzzlePiece::RaiseHint(puzzle->PieceToMoveNext());
  onHint.Invoke();
}

}  // namespace picturn
