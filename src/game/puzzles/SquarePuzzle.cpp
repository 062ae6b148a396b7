#include "game/puzzles/SquarePuzzle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/media/Sprite.h"
#include "engine/media/TextureFields.h"
#include "engine/tween/TweenEngine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/puzzles/PuzzlePiece.h"

namespace picturn {

PICTURN_REGISTER(SquarePuzzle)

void SquarePuzzle::Describe(TypeBuilder<SquarePuzzle>& t) {
  t.Field("piece_width", &SquarePuzzle::piece_width)
      .Field("pieceToInstantiate", &SquarePuzzle::pieceToInstantiate)
      .Field("pieces", &SquarePuzzle::pieces)
      .Field("solution", &SquarePuzzle::solution)
      .Field("list", &SquarePuzzle::list)
      .Field("listTexture", &SquarePuzzle::listTexture)
      .Field("videoPlayer", &SquarePuzzle::videoPlayer)
      .Field("rawImageVideo", &SquarePuzzle::rawImageVideo)
      .Field("audioFinish", &SquarePuzzle::audioFinish)
      .Field("audioCorrect", &SquarePuzzle::audioCorrect)
      .Field("audioRotate", &SquarePuzzle::audioRotate)
      .Field("audioVideo", &SquarePuzzle::audioVideo)
      .Field("voiceVideo", &SquarePuzzle::voiceVideo)
      .Field("soundManager", &SquarePuzzle::soundManager)
      .Field("musicManager", &SquarePuzzle::musicManager);
  DescribeFlow(t);
  t.Op("PressPiece", &SquarePuzzle::PressPiece).Op("CheckForVictory", &SquarePuzzle::CheckForVictory);
}

void SquarePuzzle::ClearBoard() {
  // Every tile of the last picture goes at once, with whatever turn it was
  // making; only the template stays.
  if (GameObject* tmpl = pieceToInstantiate.get())
    if (GameObject* container = tmpl->parent())
      for (size_t i = container->childCount(); i-- > 0;)
        if (i < container->childCount() && container->child(i) != tmpl) world().DestroyImmediate(container->child(i));
  listTexture.clear();
}

void SquarePuzzle::LetGoOfBoard() {
  // The next opening's pictures are chosen afresh: tiles cut ahead for this
  // one's next picture would only be cut again.
  preparedTiles_.clear();
  preparedFrom_.reset();
  for (const std::shared_ptr<Texture>& tile : listTexture) tile->ReleaseRendererCopy();
}

std::vector<std::shared_ptr<Texture>> SquarePuzzle::CutTiles(const Texture& picture) const {
  const int32_t pw = picture.width() / ROWS;
  cutTiles_.erase(std::remove_if(cutTiles_.begin(), cutTiles_.end(), [](const auto& t) { return t.expired(); }),
                  cutTiles_.end());
  std::vector<std::shared_ptr<Texture>> tiles;
  for (int32_t i = 0; i < ROWS; ++i) {
    for (int32_t j = 0; j < COLUMNS; ++j) {
      // A picture shorter than its column of tiles leaves the top of its top tiles
      // clear. Cut from the picture's file, a tile drawn is held by the
      // renderer alone.
      std::shared_ptr<Texture> texture = Texture::Cut(picture, i * pw, j * pw, pw, pw);
      texture->Apply();
      cutTiles_.push_back(texture);
      tiles.push_back(std::move(texture));
    }
  }
  return tiles;
}

int32_t SquarePuzzle::tileTexturesAlive() const {
  int32_t alive = 0;
  for (const std::weak_ptr<Texture>& t : cutTiles_) alive += t.expired() ? 0 : 1;
  return alive;
}

void SquarePuzzle::PrepareBoard(const std::shared_ptr<Texture>& picture) {
  preparedTiles_ = CutTiles(*picture);
  preparedFrom_ = picture;
  preparedRows_ = ROWS;
}

void SquarePuzzle::ApplyLevel(int32_t level) {
  ROWS = COLUMNS = level;
  pieces.assign(static_cast<size_t>(ROWS) * static_cast<size_t>(COLUMNS), nullptr);
}

void SquarePuzzle::BuildBoard(const std::shared_ptr<Texture>& picture) {
  GameObject* tmpl = pieceToInstantiate.get();
  GameObject* container = tmpl ? tmpl->parent() : nullptr;
  if (!container) {
    world().log().Errorf("{}: the tile template is not set or has no container; no tiles are built", Who());
    return;
  }
  piece_width = picture->width() / ROWS;
  const int32_t pw = piece_width;
  const float side = static_cast<float>(pw);
  const Ref<SquarePuzzle> self(this);
  // Tiles cut ahead at another level than the one chosen are cut again.
  listTexture = preparedFrom_ == picture && preparedRows_ == ROWS ? std::move(preparedTiles_) : CutTiles(*picture);
  preparedTiles_.clear();
  preparedFrom_.reset();
  PlaceGrid(*container, picture->width(), pw);
  for (int32_t i = 0; i < ROWS; ++i) {
    for (int32_t j = 0; j < COLUMNS; ++j) {
      const std::shared_ptr<Texture>& texture = listTexture[static_cast<size_t>(i) * COLUMNS + static_cast<size_t>(j)];

      GameObject* tile = world().Instantiate(*tmpl, container);
      const int32_t slot = COLUMNS * i + j;
      tile->SetName("Tile" + std::to_string(slot));
      tile->transform().SetLocalScale({1.0f, 1.0f, 1.0f});
      if (Image* image = tile->GetComponent<Image>())
        image->sprite = Sprite::Create(texture, {0, 0, side, side}, {1.0f, 1.0f});
      if (auto* rect = dynamic_cast<RectTransform*>(&tile->transform())) rect->SetSize({side, side});
      tile->transform().SetLocalPosition({static_cast<float>(i * pw), static_cast<float>(j * pw), 0.0f});
      tile->SetActive(true);
      if (slot < static_cast<int32_t>(pieces.size())) pieces[slot] = tile;
      if (Button* button = tile->GetComponent<Button>())
        button->onClick.AddListener([self, piece = Ref<GameObject>(tile)] {
          if (SquarePuzzle* puzzle = self.get()) puzzle->PressPiece(piece.get());
        });
      const int32_t k = world().random().Range(1, 4);
      tile->transform().SetEulerAngles({0.0f, 0.0f, 90.0f * static_cast<float>(k)});
    }
  }
}

void SquarePuzzle::PlaceGrid(GameObject& container, int32_t pictureWidth, int32_t pw) {
  auto* rect = dynamic_cast<RectTransform*>(&container.transform());
  if (!rect) return;
  if (!containerPlaced_) {
    containerHome_ = rect->anchoredPosition();
    containerPlaced_ = true;
  }
  // The scene centres the 3 x 3 grid of the picture's tiles; another grid of
  // the same picture is moved by half the difference in its span (in the
  // container's parent's units), so that its centre stays where it was.
  const int32_t homeTile = pictureWidth / PuzzleLevel::kDefault;  // a tile of the 3 x 3 grid, cut as tiles are
  const int32_t moved = (PuzzleLevel::kDefault - 1) * homeTile - (ROWS - 1) * pw;
  const float shift = static_cast<float>(moved) * 0.5f * rect->localScale().x;
  rect->SetAnchoredPosition(containerHome_ + glm::vec2(shift, shift));
}

void SquarePuzzle::PressPiece(GameObject* piece) {
  if (!piece) return;
  piece->SetAsLastSibling();  // drawn above the other tiles while it turns
  if (Button* button = piece->GetComponent<Button>()) button->SetInteractable(false);

  // The turn is chosen by the nearest quarter turn, so an angle read back a
  // hair below a multiple of 90 degrees still turns the tile on.
  struct Turn {
    int32_t z;
    bool upright;
  };
  static constexpr Turn kTurns[4] = {{-90, false}, {0, true}, {-270, false}, {-180, false}};
  const float angle = piece->transform().eulerAngles().z;
  const Turn& turn = kTurns[static_cast<int32_t>(std::lround(angle / 90.0f)) & 3];

  Play((turn.upright ? audioCorrect : audioRotate).get());
  world().Get<TweenEngine>().RotateTo(*piece, Hash("z", turn.z, "time", kTurnSeconds, "oncomplete", "CheckForVictory",
                                                   "oncompletetarget", gameObject(), "oncompleteparams", piece));
}

void SquarePuzzle::CheckForVictory(GameObject* piece) {
  if (piece) {
    if (Button* button = piece->GetComponent<Button>()) button->SetInteractable(true);
    if (piece->transform().eulerAngles().z == 0.0f) PuzzlePiece::RaiseRight(piece);
  }
  for (const Ref<GameObject>& slot : pieces) {
    const GameObject* tile = slot.get();
    if (!tile || tile->transform().eulerAngles().z != 0.0f) return;
  }
  RunCompletion();
}

GameObject* SquarePuzzle::PieceToMoveNext() const {
  for (const Ref<GameObject>& slot : pieces)
    if (GameObject* tile = slot.get(); tile && tile->transform().eulerAngles().z != 0.0f) return tile;
  return nullptr;
}

int32_t SquarePuzzle::PiecesRight() const {
  int32_t right = 0;
  for (const Ref<GameObject>& slot : pieces)
    if (const GameObject* tile = slot.get(); tile && tile->transform().eulerAngles().z == 0.0f) ++right;
  return right;
}

bool SquarePuzzle::Solved() const {
  bool any = false;
  for (const Ref<GameObject>& slot : pieces) {
    const GameObject* tile = slot.get();
    if (!tile || tile->transform().eulerAngles().z != 0.0f) return false;
    any = true;
  }
  return any;
}

}  // namespace picturn
