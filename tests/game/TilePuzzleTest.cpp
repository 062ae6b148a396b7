// The tile puzzle through the pointer: the tiles cut from the picture, the
// quarter turn of a tap with its sound, taps during a turn, the reward at the
// end of the last turn, and the tiles' textures across pictures.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/media/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/PuzzleFixtures.h"

namespace picturn::test {
namespace {

// Drives the tile puzzle as a player would, by opening it, tapping tiles and letting time pass,
// then reads angles, sounds, textures and the tile container. Coded pictures give each pixel a
// value computed from its column and row, so a pixel found on a tile tells where in the picture it
// was cut. Tiles are addressed by slot, 3 i + j for column i and row j counted from the bottom. A
// tap starts a turn that is still under way after 0.2 s and over after 0.35 s, and many tests look
// on both sides of that end.
PuzzleOptions Coded(PictureFile kind) {
  PuzzleOptions o;
  o.allPictures = kind;
  return o;
}

TEST(TilePuzzle, A900PixelPictureIsCutIntoNineTilesOf300AndTile20IsItsBottomRightCorner) {
  TilePuzzle p(Coded(PictureFile::Coded900));
  p.Open();
  SquarePuzzle& puzzle = p.puzzle();
  EXPECT_EQ(puzzle.piece_width, 300);
  ASSERT_EQ(puzzle.listTexture.size(), 9u);
  // Slot 6 is 3 * 2 + 0, so column 2 and row 0: its corner lies at x = 2 * 300 = 600, y = 0.
  GameObject* tile = p.tile(6);
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(tile->name(), "Tile6");
  EXPECT_EQ(tile->transform().localPosition(), glm::vec3(600, 0, 0));
  EXPECT_EQ(static_cast<RectTransform&>(tile->transform()).rect().width, 300.0f);
  const Texture& texture = *tile->GetComponent<Image>()->sprite->texture();
  EXPECT_EQ(&texture, puzzle.listTexture[6].get()) << "built in order (i, j), slot 3 i + j";
  ASSERT_EQ(texture.width(), 300);
  // The four corners and one inner point together catch a shifted, mirrored or turned cut. Tile
  // pixel (299, 0) must be picture pixel (899, 0).
  for (const glm::ivec2 at :
       {glm::ivec2{0, 0}, glm::ivec2{299, 0}, glm::ivec2{0, 299}, glm::ivec2{299, 299}, glm::ivec2{150, 77}})
    EXPECT_EQ(texture.GetPixel(at.x, at.y), CodedPixel(600 + at.x, at.y)) << at.x << "," << at.y;
  // Every tile stands turned away from upright.
  for (int slot = 0; slot < 9; ++slot) {
    const float a = p.Angle(slot);
    EXPECT_TRUE(a == 90.0f || a == 180.0f || a == 270.0f) << slot << ": " << a;
  }
}

TEST(TilePuzzle, TilesCutAheadAreTheSameAsTilesCutAtTheSetUp) {
  TilePuzzle p(Coded(PictureFile::Coded900));
  p.Open();
  const auto prepared = [&] { return p.puzzle().prepared() && p.puzzle().prepared()->boardPrepared; };
  for (int i = 0; i < 300 && !prepared(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    p.Frames(1);
  }
  ASSERT_TRUE(prepared());
  p.puzzle().PressNextImage();
  ASSERT_EQ(p.puzzle().listTexture.size(), 9u);
  const Texture& corner = *p.puzzle().listTexture[6];
  EXPECT_EQ(corner.GetPixel(299, 0), CodedPixel(899, 0));
  EXPECT_EQ(p.tile(6)->GetComponent<Image>()->sprite->texture().get(), &corner);
}

TEST(TilePuzzle, A1000PixelPictureGivesTilesOf333) {
  TilePuzzle p(Coded(PictureFile::Coded1000));
  p.Open();
  EXPECT_EQ(p.puzzle().piece_width, 333);
  // 1000 / 3 is 333 in whole numbers, so slot 8 begins at pixel 666 and its last one is 666 + 332
  // = 998.
  const Texture& top = *p.puzzle().listTexture[8];  // tile (2, 2)
  EXPECT_EQ(top.GetPixel(332, 332), CodedPixel(998, 998)) << "column and row 999 are on no tile";
}

TEST(TilePuzzle, ATapTurnsATileAQuarterTurnClockwiseWithTheSoundOfWhereItEnds) {
  // The end is the start less 90 degrees, wrapped, so 0 goes to 270. The start is first taken to
  // its nearest quarter: 89.9996 counts as 90 and ends at exactly 0, where plain subtraction would
  // leave it just short of upright and miss the correct sound.
  struct Case {
    float from, to;
    const char* sound;
  };
  // A tile read back a hair below a quarter turn turns as from that quarter.
  for (const Case c : {Case{90, 0, "sfx/correct"}, Case{0, 270, "sfx/rotate"}, Case{180, 90, "sfx/rotate"},
                       Case{270, 180, "sfx/rotate"}, Case{89.9996f, 0, "sfx/correct"},
                       Case{359.9997f, 270, "sfx/rotate"}, Case{180.0004f, 90, "sfx/rotate"}}) {
    TilePuzzle p;
    p.Open();
    p.SetAngle(4, c.from);
    p.Tap(4);
    // The sound begins with the tap, so it is chosen from the angle the turn will reach.
    EXPECT_EQ(p.Playing(c.sound), 1) << c.from;
    EXPECT_FALSE(p.tile(4)->GetComponent<Button>()->interactable()) << "turning";
    EXPECT_EQ(p.container().child(p.container().childCount() - 1), p.tile(4)) << "drawn above the others";
    p.Seconds(0.2);
    EXPECT_NE(p.Angle(4), c.to) << c.from << ": still turning";
    p.Seconds(0.15);
    EXPECT_EQ(p.Angle(4), c.to) << c.from;
    EXPECT_TRUE(p.tile(4)->GetComponent<Button>()->interactable());
  }
}

TEST(TilePuzzle, ATapDuringItsOwnTurnIsIgnoredWhileAnotherTileTurnsAtOnce) {
  TilePuzzle p;
  p.Open();
  p.SetAngle(0, 180.0f);
  p.SetAngle(1, 270.0f);
  p.Tap(0);
  p.Tap(0);  // ignored: the tile is turning
  p.Tap(1);  // starts at once
  p.Seconds(0.05);
  EXPECT_LT(p.Angle(1), 270.0f);
  EXPECT_GT(p.Angle(1), 180.0f);
  p.Seconds(0.4);
  // Had the second tap been kept for later, the tile would have turned on past 90 by now.
  EXPECT_EQ(p.Angle(0), 90.0f);
  EXPECT_EQ(p.Angle(1), 180.0f);
  // The button refuses the tap while it is not interactable, so the click is not even counted.
  EXPECT_EQ(p.tile(0)->GetComponent<Button>()->clickCount, 1);
}

TEST(TilePuzzle, ThePictureIsRewardedAtTheEndOfTheTurnThatMakesTheNinthTileUpright) {
  TilePuzzle p;
  p.Open();
  for (int slot = 0; slot < 8; ++slot) p.SetAngle(slot, 0.0f);
  p.SetAngle(8, 90.0f);
  p.Tap(8);
  p.Seconds(0.2);
  EXPECT_EQ(p.Playing("sfx/finish"), 0) << "not at the start of the turn";
  p.Seconds(0.15);
  EXPECT_EQ(p.Playing("sfx/finish"), 1);
  EXPECT_TRUE(p.puzzle().videoPlayer->isPlaying());

  // Turned away and back again, it is rewarded again: the tile puzzle keeps
  // no finished flag. (The game's video surface covers the board during the
  // reward; without it the tiles stay pressable.)
  p.Seconds(2.5);
  p.puzzle().rawImageVideo->SetActive(false);
  // Four quarter turns bring the tile from upright round to upright again, and the last of them
  // completes the picture a second time.
  for (int i = 0; i < 4; ++i) {
    p.Tap(8);
    p.Seconds(0.35);
  }
  EXPECT_EQ(p.Angle(8), 0.0f);
  EXPECT_EQ(p.Playing("sfx/finish"), 1);
}

// Back to the menu while the last tile still turns: the end of its turn
// reaches a closed screen, which must not play the jingle over the menu nor
// start the reward's video behind it.
TEST(TilePuzzle, AScreenLeftDuringTheLastTurnRewardsNothing) {
  TilePuzzle p;
  p.Open();
  p.Frames(3);  // the reward's media are loaded
  for (int slot = 0; slot < 8; ++slot) p.SetAngle(slot, 0.0f);
  p.SetAngle(8, 90.0f);
  p.Tap(8);
  p.Seconds(0.1);
  p.Leave();
  p.Seconds(0.4);
  EXPECT_EQ(p.Angle(8), 0.0f) << "the turn ends, out of sight";
  EXPECT_EQ(p.Playing("sfx/finish"), 0);
  EXPECT_FALSE(p.puzzle().videoPlayer->isPlaying());
  p.Seconds(1.0);
  EXPECT_FALSE(p.VideoShown());
  EXPECT_TRUE(p.MusicOn());
  EXPECT_TRUE(p.Errors().empty()) << p.Errors().front();
}

TEST(TilePuzzle, TheNextPictureDuringATurnTakesTheTurningTileWithIt) {
  TilePuzzle p;
  p.Open();
  for (int slot = 0; slot < 8; ++slot) p.SetAngle(slot, 0.0f);
  p.SetAngle(8, 90.0f);
  // Taken before the picture changes; it turns false once the tile is destroyed, where a plain
  // pointer would dangle.
  const Ref<GameObject> turning(p.tile(8));
  p.Tap(8);
  p.Seconds(0.1);
  p.puzzle().PressNextImage();
  EXPECT_FALSE(turning) << "destroyed at once";
  p.Seconds(0.5);
  // The interrupted turn would have made the ninth tile upright, so a late end of turn would have
  // set off the reward.
  EXPECT_EQ(p.Playing("sfx/finish"), 0) << "no end of turn followed for it";
  // Nine new tiles and the template.
  EXPECT_EQ(p.container().childCount(), 10u);
  // The message after the stream operator is evaluated only on failure, so front() is not called
  // on an empty list.
  EXPECT_TRUE(p.Errors().empty()) << p.Errors().front();
}

TEST(TilePuzzle, LeavingAndReopeningBuildsNineFreshTilesWithNineTextures) {
  TilePuzzle p;
  p.Open();
  // A weak pointer does not keep the texture alive, so it can show whether anything else still
  // does.
  const std::weak_ptr<Texture> first = p.puzzle().listTexture.front();
  p.Leave();
  EXPECT_EQ(p.container().childCount(), 10u) << "the tiles stay until the next picture";
  p.Open();
  EXPECT_EQ(p.container().childCount(), 10u);
  EXPECT_EQ(p.container().child(0)->name(), "Tile");
  EXPECT_FALSE(p.container().child(0)->activeSelf()) << "the template stays as it was";
  EXPECT_EQ(p.puzzle().listTexture.size(), 9u);
  p.Frames(1);
  EXPECT_TRUE(first.expired()) << "the last picture's tile textures are gone";
  for (int slot = 0; slot < 9; ++slot) EXPECT_NE(p.tile(slot), nullptr) << slot;
}

}  // namespace
}  // namespace picturn::test
