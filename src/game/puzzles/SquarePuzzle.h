#pragma once
// The tile puzzle: a picture cut into 3 x 3 square tiles that keep their
// places but start turned by a quarter, half or three-quarter turn. A tap
// turns a tile a quarter turn clockwise in 0.3 s; the picture is rewarded at
// the end of the turn that leaves all nine tiles upright. The puzzle owns
// the tiles' textures and drops them with the tiles at the next picture.
#include <memory>
#include <vector>

#include "engine/media/Texture.h"
#include "game/puzzles/PuzzleScreen.h"

namespace picturn {

class SquarePuzzle : public PuzzleScreen {
  PICTURN_TYPE(SquarePuzzle, Component)

 public:
  static constexpr int32_t kFirstPicture = 1;
  static constexpr int32_t ROWS = 3;     // tiles along the picture's width
  static constexpr int32_t COLUMNS = 3;  // tiles along its height
  static constexpr float kTurnSeconds = 0.3f;

  SquarePuzzle() : PuzzleScreen(kFirstPicture) {}

  int32_t piece_width = 0;                            // side of a tile in pixels, at every picture
  Ref<GameObject> pieceToInstantiate;                 // the tile template, first child of the tile container
  std::vector<Ref<GameObject>> pieces;                // tile (i, j) in slot 3 i + j
  std::vector<std::shared_ptr<Texture>> listTexture;  // the tiles' textures, in building order
  AssetRef<AudioClip> audioRotate;                    // loads when first played

  // A tap on a tile: a quarter turn clockwise.
  void PressPiece(GameObject* piece);
  // The end of a tile's turn, called by the tweening engine by name.
  void CheckForVictory(GameObject* piece);

  // Tile textures this puzzle cut that are still alive, whoever holds them,
  // and how many of them are the next picture's, cut ahead. A tile texture
  // that outlives its picture shows here (the soak run watches it).
  int32_t tileTexturesAlive() const;
  int32_t tileTexturesPrepared() const { return static_cast<int32_t>(preparedTiles_.size()); }

  GameObject* PieceToMoveNext() const override;
  int32_t PiecesRight() const override;
  bool Solved() const override;

 protected:
  void OnActivated() override { pieces.assign(ROWS * COLUMNS, nullptr); }
  void ClearBoard() override;
  void BuildBoard(const std::shared_ptr<Texture>& picture) override;
  void PrepareBoard(const std::shared_ptr<Texture>& picture) override;
  bool CanBuildFrom(const Texture& picture) const override { return picture.width() >= ROWS; }

 private:
  // The nine tile textures of a picture, in building order.
  std::vector<std::shared_ptr<Texture>> CutTiles(const Texture& picture) const;

  std::shared_ptr<Texture> preparedFrom_;  // the picture the prepared tiles were cut from
  std::vector<std::shared_ptr<Texture>> preparedTiles_;
  mutable std::vector<std::weak_ptr<Texture>> cutTiles_;  // every tile texture cut, until it is gone
};

}  // namespace picturn
