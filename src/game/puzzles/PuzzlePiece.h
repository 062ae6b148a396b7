#pragma once
// One piece of a puzzle board (a ring, a tile), as the scene dresses it: the
// puzzle raises onRight when the piece comes right (a ring snapping upright,
// a tile ending its turn upright) and onHint when the child has gone quiet
// and this is the piece to move next. The scene wires them to the piece's
// pop and wiggle tweens; the puzzle's rules never depend on them.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace picturn {

class PuzzlePiece : public Component {
  PICTURN_TYPE(PuzzlePiece, Component)

 public:
  Event onRight;
  Event onHint;

  void Right() { onRight.Invoke(); }
  void Hint() { onHint.Invoke(); }

  // A piece came right: a short buzz in the child's hand, and onRight on
  // the piece's object if the scene gave it a PuzzlePiece.
  static void RaiseRight(GameObject* piece);
  // onHint on the piece's object if the scene gave it a PuzzlePiece.
  static void RaiseHint(GameObject* piece);

  // The buzz of a piece come right, milliseconds: felt, not a shake.
  static inline const std::vector<int> kRightBuzz = {20};
};

}  // namespace picturn
