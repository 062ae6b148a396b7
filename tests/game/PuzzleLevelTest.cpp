// The puzzles' levels: the choice the grown-ups' corner stores, the steps
// the game takes when it chooses, and the boards of every level, built,
// turned and solved.
#include "game/puzzles/PuzzleLevel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/media/Texture.h"
#include "engine/services/Log.h"
#include "engine/services/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/PuzzleFixtures.h"
#include "game/puzzles/PuzzleHint.h"
#include "support/RunGame.h"

namespace picturn::test {
namespace {

TEST(PuzzleLevel, TheChoiceFixesTheLevelOrLetsTheGameChoose) {
  struct Case {
    const char* choice;  // nullptr: never stored
    const char* stored;  // the game's own level, nullptr: never stored
    int32_t level;
  };
  for (const Case c : {Case{nullptr, nullptr, 3}, Case{"2-3", "4", 2}, Case{"4-5", "2", 3}, Case{"6+", "2", 4},
                       Case{"auto", nullptr, 3}, Case{"auto", "2", 2}, Case{"auto", "4", 4}, Case{"auto", "9", 3},
                       Case{"auto", "", 3}, Case{"7-8", nullptr, 3}}) {
    Log log;
    Prefs prefs({}, log);
    if (c.choice) prefs.SetString("level_choice", c.choice);
    if (c.stored) prefs.SetString("level_tiles", c.stored);
    EXPECT_EQ(PuzzleLevel("level_tiles").Current(prefs), c.level)
        << (c.choice ? c.choice : "no choice") << ", stored " << (c.stored ? c.stored : "nothing");
    const int32_t fixed = c.choice ? PuzzleLevel::FixedBy(c.choice) : 0;
    EXPECT_EQ(PuzzleLevel("level_rings").Current(prefs), fixed != 0 ? fixed : 3) << "the rings keep their own";
  }
}

TEST(PuzzleLevel, APictureIsQuickSlowOrNeitherBySecondsPerPieceAndTheHint) {
  using Pace = PuzzleLevel::Pace;
  struct Case {
    PuzzleLevel::Played played;
    Pace pace;
  };
  // Nine tiles: quick under 36 s, slow from 135 s; three rings: quick under 12 s.
  for (const Case c : {Case{{true, 35.9f, 9, 0}, Pace::Quick}, Case{{true, 36.0f, 9, 0}, Pace::Neither},
                       Case{{true, 134.9f, 9, 0}, Pace::Neither}, Case{{true, 135.0f, 9, 0}, Pace::Slow},
                       Case{{true, 5.0f, 9, 1}, Pace::Slow}, Case{{true, 11.9f, 3, 0}, Pace::Quick},
                       Case{{true, 12.0f, 3, 0}, Pace::Neither}, Case{{true, 63.0f, 16, 0}, Pace::Quick},
                       Case{{false, 1.0f, 9, 0}, Pace::Neither}, Case{{false, 500.0f, 9, 3}, Pace::Neither}}) {
    EXPECT_EQ(PuzzleLevel::PaceOf(c.played), c.pace) << c.played.solved << " " << c.played.seconds << " s, "
                                                     << c.played.pieces << " pieces, " << c.played.hints << " hints";
  }
}

// The steps the game takes, one table: a run of pictures as letters
// (q quick, s slow, h solved with the hint, n neither, x left unsolved) and
// the level after each.
TEST(PuzzleLevel, TheGameStepsOneLevelAtMostAPictureByRunsOfQuickAndSlowPictures) {
  struct Case {
    int32_t from;
    const char* run;
    const char* levels;
  };
  for (const Case c : {
           Case{3, "qqq", "334"},        // three quick in a row: up
           Case{3, "qqxqq", "33333"},    // a picture left unsolved breaks the run
           Case{3, "qqnqqq", "333334"},  // so does one neither quick nor slow
           Case{3, "ss", "32"},          // two slow in a row: down
           Case{3, "hh", "32"},          // the hint counts as slow
           Case{3, "sh", "32"},          //
           Case{3, "sqs", "333"},        // a quick one between breaks the slow run
           Case{3, "sxs", "332"},        // one left unsolved does not
           Case{2, "qqqqqq", "223334"},  // one step a picture, the run starting again
           Case{4, "ssss", "4332"},      //
           Case{4, "qqq", "444"},        // never above the hardest
           Case{2, "ss", "22"},          // nor below the easiest
           Case{3, "qqqss", "33443"},    //
       }) {
    Log log;
    Prefs prefs({}, log);
    prefs.SetString("level_choice", "auto");
    prefs.SetString("level_rings", std::to_string(c.from));
    PuzzleLevel levels("level_rings");
    std::string seen;
    for (const char* p = c.run; *p; ++p) {
      PuzzleLevel::Played played{*p != 'x', 5.0f, 3, *p == 'h' ? 1 : 0};
      if (*p == 's') played.seconds = 60.0f;
      if (*p == 'n') played.seconds = 20.0f;
      levels.Count(prefs, levels.Current(prefs), played);
      seen += std::to_string(levels.Current(prefs));
    }
    EXPECT_EQ(seen, c.levels) << "from " << c.from << ": " << c.run;
    EXPECT_EQ(prefs.GetString("level_tiles"), "") << "each puzzle keeps its own level";
  }
}

TEST(PuzzleLevel, AChoiceOfTheGrownUpsStoresNoLevelOfTheGames) {
  Log log;
  Prefs prefs({}, log);
  prefs.SetString("level_choice", "4-5");
  PuzzleLevel levels("level_tiles");
  for (int i = 0; i < 6; ++i) levels.Count(prefs, 3, {true, 1.0f, 9, 0});
  EXPECT_FALSE(prefs.HasKey("level_tiles"));
  EXPECT_EQ(levels.Current(prefs), 3);
}

TEST(PuzzleLevel, ThePreferencesFileOfAGameWithoutLevelsReadsUnchangedAndKeepsTheChoice) {
  const std::filesystem::path file = std::filesystem::path(TempDir("levels-prefs")) / "prefs.json";
  std::ofstream(file) << R"({"language": "en"})";
  {
    Log log;
    Prefs prefs(file, log);
    EXPECT_EQ(prefs.GetString("language"), "en");
    EXPECT_EQ(PuzzleLevel("level_tiles").Current(prefs), 3);
    EXPECT_EQ(PuzzleLevel("level_rings").Current(prefs), 3);
    EXPECT_TRUE(log.ErrorLines().empty());
    prefs.SetString("level_choice", "auto");
    PuzzleLevel tiles("level_tiles");
    for (int i = 0; i < 3; ++i) tiles.Count(prefs, tiles.Current(prefs), {true, 1.0f, 9, 0});
  }
  Log log;
  Prefs again(file, log);
  EXPECT_EQ(again.GetString("language"), "en");
  EXPECT_EQ(again.GetString("level_choice"), "auto");
  EXPECT_EQ(PuzzleLevel("level_tiles").Current(again), 4);
  EXPECT_EQ(PuzzleLevel("level_rings").Current(again), 3);
}

// ---- the boards of every level

const char* ChoiceOf(int32_t level) { return level == 2 ? "2-3" : level == 4 ? "6+" : "4-5"; }

TEST(PuzzleLevel, EveryTileLevelCutsTurnsAndRewardsItsGridOnce) {
  struct Case {
    int32_t level, pw;
  };
  for (const Case c : {Case{2, 450}, Case{3, 300}, Case{4, 225}}) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    PuzzleOptions o;
    o.allPictures = PictureFile::Coded900;
    TilePuzzle p(o);
    p.world().prefs().SetString("level_choice", ChoiceOf(c.level));
    p.Open();
    SquarePuzzle& puzzle = p.puzzle();
    const int n = c.level;
    EXPECT_EQ(puzzle.level(), n);
    EXPECT_EQ(puzzle.piece_width, c.pw);
    ASSERT_EQ(puzzle.pieces.size(), static_cast<size_t>(n * n));
    ASSERT_EQ(puzzle.listTexture.size(), static_cast<size_t>(n * n));
    EXPECT_EQ(p.container().childCount(), static_cast<size_t>(n * n + 1));
    // Tile (n - 1, 0), the bottom-right corner, in slot n (n - 1).
    const int corner = n * (n - 1);
    GameObject* tile = p.tile(corner);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->name(), "Tile" + std::to_string(corner));
    EXPECT_EQ(tile->transform().localPosition(), glm::vec3((n - 1) * c.pw, 0, 0));
    const Texture& texture = *tile->GetComponent<Image>()->sprite->texture();
    ASSERT_EQ(texture.width(), c.pw);
    EXPECT_EQ(texture.GetPixel(c.pw - 1, c.pw - 1), CodedPixel(n * c.pw - 1, c.pw - 1));
    // The grid's centre stays where the scene puts the 3 x 3 grid's: the
    // container is at -170 and halved, the 3 x 3 grid 600 across.
    const auto& container = static_cast<RectTransform&>(p.container().transform());
    EXPECT_FLOAT_EQ(container.anchoredPosition().x + 0.5f * static_cast<float>((n - 1) * c.pw) * 0.5f, -20.0f);
    for (int slot = 0; slot < n * n; ++slot) {
      const float a = p.Angle(slot);
      EXPECT_TRUE(a == 90.0f || a == 180.0f || a == 270.0f) << slot << ": " << a;
    }
    // A tap turns a quarter turn clockwise; the reward comes once, at the
    // end of the turn that leaves the last tile upright.
    p.SetAngle(corner, 180.0f);
    p.Tap(corner);
    p.Seconds(0.35);
    EXPECT_EQ(p.Angle(corner), 90.0f);
    for (int slot = 0; slot < n * n; ++slot)
      if (slot != corner) p.SetAngle(slot, 0.0f);
    p.Tap(corner);
    EXPECT_EQ(p.Playing("sfx/finish"), 0) << "not before the turn ends";
    p.Seconds(0.35);
    EXPECT_EQ(p.Angle(corner), 0.0f);
    EXPECT_TRUE(puzzle.Solved());
    EXPECT_EQ(p.Playing("sfx/finish"), 1);
    EXPECT_TRUE(p.Errors().empty());
  }
}

TEST(PuzzleLevel, EveryRingLevelPicksTurnsSnapsAndRewardsItsRingsOnce) {
  for (const int n : {2, 3, 4}) {
    SCOPED_TRACE(std::to_string(n) + " rings");
    RingPuzzle p;
    p.world().prefs().SetString("level_choice", ChoiceOf(n));
    p.Open();
    p.Frames(1);
    RotateImage& input = p.input();
    ASSERT_EQ(input.ringCount(), n);
    EXPECT_EQ(p.puzzle().PieceCount(), n);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(p.ring(i).gameObject().activeSelf(), i < n) << i;
      if (i >= n) continue;
      const Image& image = *p.ring(i).gameObject().GetComponent<Image>();
      EXPECT_NEAR(image.ringInner, i == 0 ? 0.0f : RingPuzzle::Edge(i - 1, n), 1e-6f) << i;
      EXPECT_NEAR(image.ringOuter, RingPuzzle::Edge(i, n), 1e-6f) << i;
      EXPECT_GE(p.Angle(i), 10.0f);
      EXPECT_LE(p.Angle(i), 350.0f);
    }
    // A press in each band, near either edge, turns that ring alone; beyond
    // the last, none.
    for (int i = 0; i <= n; ++i) {
      for (int r = 0; r < n; ++r) p.SetAngle(r, 100.0f);
      const float half = RingPuzzle::kDisc * 0.5f;
      const float inner = i == 0 ? 0.0f : RingPuzzle::Edge(i - 1, n) * half;
      p.Drag(i < n ? inner + 4.0f : 0.4975f * RingPuzzle::kDisc, 0.0f, 45.0f);
      EXPECT_EQ(input.circleNumber(), i);
      for (int r = 0; r < n; ++r) EXPECT_NEAR(p.Angle(r), r == i ? 145.0f : 100.0f, 0.01f) << r << " pressed " << i;
      if (i == n) continue;
      p.SetAngle(i, 100.0f);
      p.Drag(RingPuzzle::Edge(i, n) * half - 4.0f, 0.0f, 45.0f);
      EXPECT_EQ(input.circleNumber(), i) << "near its outer edge";
    }
    // Each snaps within 10 degrees; the reward comes once, with the last.
    for (int i = 0; i < n; ++i) {
      EXPECT_FALSE(p.puzzle().gameFinished) << i;
      p.SetAngle(i, 30.0f);
      p.Drag(RingPuzzle::Radius(i, n), 0.0f, -25.0f);
      EXPECT_EQ(p.Angle(i), 0.0f) << i;
    }
    EXPECT_TRUE(p.puzzle().gameFinished);
    EXPECT_EQ(p.Playing("sfx/finish"), 1);
    p.Drag(RingPuzzle::Radius(0, n), 0.0f, 45.0f);
    EXPECT_EQ(p.Playing("sfx/finish"), 1);
    EXPECT_TRUE(p.Errors().empty());
  }
}

TEST(PuzzleLevel, TilesCutAheadAtAnotherLevelAreCutAgainAtTheChosenOne) {
  PuzzleOptions o;
  o.allPictures = PictureFile::Coded900;
  TilePuzzle p(o);
  p.Open();
  const auto prepared = [&] { return p.puzzle().prepared() && p.puzzle().prepared()->boardPrepared; };
  for (int i = 0; i < 300 && !prepared(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    p.Frames(1);
  }
  ASSERT_TRUE(prepared());
  EXPECT_EQ(p.puzzle().tileTexturesPrepared(), 9);
  p.world().prefs().SetString("level_choice", "6+");
  p.puzzle().PressNextImage();
  ASSERT_EQ(p.puzzle().listTexture.size(), 16u);
  const Texture& corner = *p.puzzle().listTexture[12];  // tile (3, 0)
  ASSERT_EQ(corner.width(), 225);
  EXPECT_EQ(corner.GetPixel(224, 0), CodedPixel(899, 0));
  EXPECT_EQ(p.tile(12)->GetComponent<Image>()->sprite->texture().get(), &corner);
  p.Frames(1);
  EXPECT_EQ(p.puzzle().tileTexturesAlive() - p.puzzle().tileTexturesPrepared(), 16) << "the nine cut ahead are gone";
}

TEST(PuzzleLevel, ThreeQuickPicturesGiveTheNextPictureALargerGridNeverTheOneOnTheBoard) {
  TilePuzzle p;
  p.world().prefs().SetString("level_choice", "auto");
  p.Open();
  for (int picture = 1; picture <= 3; ++picture) {
    ASSERT_EQ(p.puzzle().pieces.size(), 9u) << picture;
    p.Solve();
    ASSERT_TRUE(p.puzzle().Solved()) << picture;
    EXPECT_EQ(p.puzzle().pieces.size(), 9u) << "the board solved stays as it is";
    p.puzzle().PressNextImage();
  }
  EXPECT_EQ(p.puzzle().level(), 4);
  EXPECT_EQ(p.puzzle().pieces.size(), 16u);
  EXPECT_EQ(p.container().childCount(), 17u);
  EXPECT_EQ(p.world().prefs().GetString("level_tiles"), "4");
  EXPECT_FALSE(p.world().prefs().HasKey("level_rings"));
}

TEST(PuzzleLevel, TwoPicturesThatNeededTheHintGiveTheNextPictureASmallerGrid) {
  TilePuzzle p;
  p.world().prefs().SetString("level_choice", "auto");
  auto* hint = p.screen().AddComponent<PuzzleHint>();
  hint->hintSeconds = 5.0f;
  p.Open();
  for (int picture = 1; picture <= 2; ++picture) {
    p.Seconds(5.5);  // quiet: the hint shows once
    ASSERT_EQ(hint->hintsShown, picture);
    p.Solve();  // quick otherwise: 6 s for nine tiles
    EXPECT_EQ(p.puzzle().level(), 3);
    p.puzzle().PressNextImage();
  }
  EXPECT_EQ(p.puzzle().level(), 2);
  EXPECT_EQ(p.puzzle().pieces.size(), 4u);
  EXPECT_EQ(p.world().prefs().GetString("level_tiles"), "2");
  // Closed and opened again, the screen's hint counts from nought: what it
  // showed before is not counted again.
  p.Leave();
  p.Open();
  for (int picture = 1; picture <= 3; ++picture) {
    p.Solve();
    p.puzzle().PressNextImage();
  }
  EXPECT_EQ(p.puzzle().level(), 3);
}

}  // namespace
}  // namespace picturn::test
