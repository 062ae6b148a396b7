#pragma once
// The ring puzzle: a picture cut into concentric rings, three on the game's
// own board, two or four at the other levels (PuzzleLevel), each turned to a
// random angle; the child drags each ring back upright round the centre
// (RotateImage does the dragging), and the picture is rewarded once every
// ring stands upright.
#include <memory>
#include <vector>

#include "engine/media/Texture.h"
#include "engine/ui/Image.h"
#include "game/puzzles/PuzzleScreen.h"

namespace picturn {

class RotateImage;

class CircularPuzzle : public PuzzleScreen {
  PICTURN_TYPE(CircularPuzzle, Component)

 public:
  static constexpr int32_t kFirstPicture = 16;
  CircularPuzzle() : PuzzleScreen(kFirstPicture, "level_rings") {}

  std::vector<Ref<Image>> PuzzleImages;  // the ring images; each shows the whole picture
  Ref<RotateImage> rotateImage;
  Ref<Image> backgroundImage;  // the whole picture behind the rings
  bool gameFinished = false;   // this picture's reward has begun

  // Called by the ring input in every dragging frame with all rings upright.
  void ActivityEnded();
  // Called by the ring input when a ring snaps upright and a sound is due.
  void PlayCorrectMovement();

  GameObject* PieceToMoveNext() const override;
  int32_t PiecesRight() const override;
  bool Solved() const override { return gameFinished; }
  int32_t PieceCount() const override;

 protected:
  void BeforeSetUp() override { gameFinished = false; }
  void BuildBoard(const std::shared_ptr<Texture>& picture) override;
  void ApplyLevel(int32_t level) override;
};

}  // namespace picturn
