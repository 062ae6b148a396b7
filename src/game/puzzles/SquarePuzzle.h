#pragma once
// The tile puzzle: a picture cut into square tiles, 3 x 3 on the game's own
// board, 2 x 2 or 4 x 4 at the other levels (PuzzleLevel), that keep their
// places but start turned by a quarter, half or three-quarter turn. A tap
// turns a tile a quarter turn clockwise in 0.3 s; the picture is rewarded at
// the end of the turn that leaves every tile upright. The grid stays centred
// where the scene puts the 3 x 3 one. The puzzle owns the tiles' textures
// and drops them with the tiles at the next picture.
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/media/Texture.h"
#include "game/puzzles/PuzzleScreen.h"

namespace picturn {

class SquarePuzzle : public PuzzleScreen {
  PICTURN_TYPE(SquarePuzzle, Component)

 public:
  static constexpr int32_t kFirstPicture = 1;
  static constexpr float kTurnSeconds = 0.3f;

  SquarePuzzle() : PuzzleScreen(kFirstPicture, "level_tiles") {}

  int32_t ROWS = PuzzleLevel::kDefault;     // tiles along the picture's width, the level's
  int32_t COLUMNS = PuzzleLevel::kDefault;  // tiles along its height

  int32_t piece_width = 0;                            // side of a tile in pixels, at every picture
  Ref<GameObject> pieceToInstantiate;                 // the tile template, first child of the tile container
  std::vector<Ref<GameObject>> pieces;                // tile (i, j) in slot COLUMNS i + j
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
  int32_t PieceCount() const override { return ROWS * COLUMNS; }

 protected:
  void OnActivated() override { pieces.assign(ROWS * COLUMNS, nullptr); }
  void ClearBoard() override;
  void BuildBoard(const std::shared_ptr<Texture>& picture) override;
  void PrepareBoard(const std::shared_ptr<Texture>& picture) override;
  bool CanBuildFrom(const Texture& picture) const override { return picture.width() >= ROWS; }
  void ApplyLevel(int32_t level) override;
  void LetGoOfBoard() override;

 private:
  // The tile textures of a picture at the present level, in building order.
  std::vector<std::shared_ptr<Texture>> CutTiles(const Texture& picture) const;
  // Keeps the grid's centre where the scene puts the 3 x 3 grid's.
  void PlaceGrid(GameObject& container, int32_t pictureWidth, int32_t pw);

  std::shared_ptr<Texture> preparedFrom_;  // the picture the prepared tiles were cut from
  std::vector<std::shared_ptr<Texture>> preparedTiles_;
  int32_t preparedRows_ = 0;
  // Where the scene places the tile container, for the 3 x 3 grid.
  bool containerPlaced_ = false;
  glm::vec2 containerHome_{0.0f};
  mutable std::vector<std::weak_ptr<Texture>> cutTiles_;  // every tile texture cut, until it is gone
};

}  // namespace picturn
