#pragma once
// The two puzzle screens on a small World: a 1280 x 720 canvas drawn one to
// one (a local unit is a screen pixel), the five sound channels, the music,
// the real pictures, videos and sounds (or a resource folder of made-up
// pictures), and the pointer driven through the real event system.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/puzzles/CircularPuzzle.h"
#include "game/puzzles/RotateImage.h"
#include "game/puzzles/SquarePuzzle.h"
#include "support/TestWorld.h"

namespace picturn::test {

// What a picture file of the made-up resource folder holds.
enum class PictureFile { Real, Missing, Garbage, Coded900, Coded1000 };

struct PuzzleOptions {
  std::string language;  // stored under "language" before the screen opens; empty: nothing stored
  // Pictures that differ from the real ones, by number.
  std::map<int32_t, PictureFile> pictures;
  // Every picture of the range made up this way (Real: the real ones).
  PictureFile allPictures = PictureFile::Real;
  uint64_t seed = 12345;
  std::filesystem::path videoModule;  // empty: the game's own
  std::filesystem::path dataFolder;   // the family's pictures in its "family" folder; empty: none
  std::string pictureSource;          // stored under "picture_source"; empty: nothing stored
};

// The colour a made-up picture has at pixel (x, y): tells every pixel apart.
uint32_t CodedPixel(int x, int y);

class PuzzleWorld {
 public:
  PuzzleWorld(const std::string& screenJson, const std::string& screen, int32_t first, const PuzzleOptions& options);
  virtual ~PuzzleWorld() = default;

  World& world() { return tw_->world(); }
  virtual PuzzleScreen& flow() = 0;
  // Solves the picture on the board through the pointer, as a child would
  // (with the pieces put near upright first); returns once the finish sound
  // has started.
  virtual void Solve() = 0;
  GameObject* Find(const std::string& path) {
    GameObject* g = world().Find(path);
    EXPECT_NE(g, nullptr) << path;
    return g;
  }
  GameObject& screen() { return *Find("Canvas/" + screenName_); }
  void Open() { screen().SetActive(true); }
  void Leave() { screen().SetActive(false); }
  void Frames(int n) { tw_->Frames(n); }
  void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }

  // Channels 1 to 5 as "clip*" (playing), "clip" (idle) or "-".
  std::string Channels();
  // How many of the channels are playing this clip path now.
  int Playing(const std::string& clipPath);
  bool MusicOn();
  bool VideoShown() { return Find("Canvas/" + screenName_ + "/Video")->activeSelf(); }
  std::vector<std::string> Errors() { return world().log().ErrorLines(); }
  int ErrorsMentioning(const std::string& text);

  // The pointer, in the canvas's units from the screen's centre (y up).
  void PointerDown(glm::vec2 at);
  void PointerMove(glm::vec2 at);
  void PointerUp(glm::vec2 at);

 private:
  void Mouse(uint32_t type, glm::vec2 at);
  std::string screenName_;
  std::string root_;
  std::unique_ptr<TestWorld> tw_;
};

class RingPuzzle : public PuzzleWorld {
 public:
  // The disc is 1000 units wide, centred on the 720-unit-tall screen: the
  // outer ring is reached towards the sides.
  static constexpr float kDisc = 1000.0f;
  explicit RingPuzzle(const PuzzleOptions& options = {});

  CircularPuzzle& puzzle() { return *screen().GetComponent<CircularPuzzle>(); }
  PuzzleScreen& flow() override { return puzzle(); }
  void Solve() override;
  // Where each ring's band ends, as fractions of the disc's half width, on a
  // disc of 2, 3 or 4 rings (the disc holds a fourth ring, hidden at three):
  // equal bands at three; at two and four an inner disc as wide across as
  // each ring.
  static float Edge(int i, int rings);
  // Distance from the centre of the middle of each ring's band.
  static float Radius(int i, int rings = 3) {
    const float inner = i == 0 ? 0.0f : Edge(i - 1, rings);
    return kDisc * 0.5f * (inner + Edge(i, rings)) * 0.5f;
  }
  RotateImage& input() { return *Find("Canvas/CircularPuzzle/Rings")->GetComponent<RotateImage>(); }
  Transform& ring(int i);
  float Angle(int i) { return ring(i).eulerAngles().z; }
  void SetAngle(int i, float degrees);
  // Presses at a distance from the centre along an angle, then moves round
  // the centre by `turn` degrees in steps of at most `step`, a frame each.
  void Drag(float radius, float fromDegrees, float turn, float step = 10.0f, bool release = true);
};

class TilePuzzle : public PuzzleWorld {
 public:
  explicit TilePuzzle(const PuzzleOptions& options = {});

  SquarePuzzle& puzzle() { return *screen().GetComponent<SquarePuzzle>(); }
  PuzzleScreen& flow() override { return puzzle(); }
  void Solve() override;
  GameObject& container() { return *Find("Canvas/SquarePuzzle/Tiles"); }
  GameObject* tile(int slot) { return puzzle().pieces.at(slot).get(); }
  float Angle(int slot) { return tile(slot)->transform().eulerAngles().z; }
  void SetAngle(int slot, float degrees);
  // A tap on the tile through the event system, at its centre.
  void Tap(int slot);
};

}  // namespace picturn::test
