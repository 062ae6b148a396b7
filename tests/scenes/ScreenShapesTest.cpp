// Every screen of the game at the shapes it meets: a wide tablet (16:9), an
// old tablet (4:3), a phone (19.5:9) and a portrait window. At each, every
// control lies inside the output, overlaps no other control, and is at least
// 2 cm across on a 10-inch screen of that shape. Screenshots of every screen
// go to the screenshots folder as shape_WxH_SCREEN.png, to be looked at.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/RunGame.h"

namespace picturn::test {
namespace {

using Json = nlohmann::json;

struct Shape {
  int width, height;
  std::string Name() const { return std::to_string(width) + "x" + std::to_string(height); }
  // 2 cm on a screen of this shape whose diagonal is 10 inches (25.4 cm).
  double TwoCentimetres() const { return std::hypot(width, height) * 2.0 / 25.4; }
};

const Shape kShapes[] = {{1280, 720}, {1024, 768}, {1560, 720}, {720, 1280}};

// What a screen shows: controls (pressed by a finger) and pictures that must
// not hide them (the board's reward video, the small solution picture).
struct Screen {
  std::string name;
  std::vector<std::string> setup;  // script lines that bring the screen up
  std::vector<std::string> controls;
  std::vector<std::string> pictures;
};

std::vector<std::string> With(const std::string& prefix, std::vector<std::string> names) {
  for (std::string& n : names) n = prefix + n;
  return names;
}

// The tile puzzle at a level of the grown-ups' corner, opened from the menu
// once `leave` has brought the menu back.
Screen TileLevel(const std::string& name, const std::string& choice, int side, const std::string& leave) {
  std::vector<std::string> controls = With("Canvas/SquarePuzzle/", {"Back", "Help", "Next"});
  for (int k = 0; k < side * side; ++k) controls.push_back("Canvas/SquarePuzzle/Tiles/Tile" + std::to_string(k));
  return {name,
          {leave, "frames 5", "call Canvas/Options OptionsScreen.ChooseLevel " + choice, "tap Canvas/Menu/ButtonTiles",
           "wait 1.5"},
          controls,
          {"Canvas/SquarePuzzle/Solution"}};
}

std::vector<Screen> MainScreens() {
  std::vector<std::string> tiles;
  for (int k = 0; k < 9; ++k) tiles.push_back("Canvas/SquarePuzzle/Tiles/Tile" + std::to_string(k));
  std::vector<std::string> tileControls = With("Canvas/SquarePuzzle/", {"Back", "Help", "Next"});
  tileControls.insert(tileControls.end(), tiles.begin(), tiles.end());
  std::vector<std::string> pad = With("Canvas/Gate/Panel/Pad/", {"Key1", "Key2", "Key3", "Key4", "Key5", "Key6", "Key7",
                                                                 "Key8", "Key9", "Delete", "Key0", "Confirm"});
  pad.push_back("Canvas/Gate/Panel/Close");
  return {
      {"menu", {"wait 1.5"}, With("Canvas/Menu/", {"ButtonRing", "ButtonTiles", "LanguageEs", "GrownUps", "Book"}), {}},
      {"ring",
       {"tap Canvas/Menu/ButtonRing", "frames 30"},
       With("Canvas/CircularPuzzle/", {"Rings", "Back", "Help", "Next"}),
       {"Canvas/CircularPuzzle/Solution"}},
      {"ring_reward",
       {"call Canvas/CircularPuzzle CircularPuzzle.ActivityEnded", "wait 1.5"},
       With("Canvas/CircularPuzzle/", {"Back", "Help", "Next"}),
       With("Canvas/CircularPuzzle/", {"Video", "Solution"})},
      {"tile",
       {"tap Canvas/CircularPuzzle/Back", "frames 5", "tap Canvas/Menu/ButtonTiles", "frames 30"},
       tileControls,
       {"Canvas/SquarePuzzle/Solution"}},
      {"tile_reward",
       {"call Canvas/SquarePuzzle VideoPlayer.Play", "call Canvas/SquarePuzzle SquarePuzzle.ShowVideo", "wait 0.5"},
       With("Canvas/SquarePuzzle/", {"Back", "Help", "Next"}),
       With("Canvas/SquarePuzzle/", {"Video", "Solution"})},
      {"gate",
       {"tap Canvas/SquarePuzzle/Back", "frames 5",
        "call Canvas/Gate ParentalControl.AssignScreenToOpen Canvas/Options",
        "call Canvas/Gate GameObject.SetActive true", "frames 30"},
       pad,
       {"Canvas/Gate/Panel/Answer"}},
      {"options",
       {"tap Canvas/Gate/Panel/Close", "frames 30", "call Canvas/Options GameObject.SetActive true", "frames 5"},
       With("Canvas/Options/", {"Privacy", "MoreGames", "Website", "Store", "Spanish", "English", "Music", "Sound",
                                "Quit", "Back", "Level2to3", "Level4to5", "Level6up", "LevelAuto", "Clear"}),
       {}},
      TileLevel("tile_4x4", "6+", 4, "tap Canvas/Options/Back"),
      {"ring_4",
       {"tap Canvas/SquarePuzzle/Back", "frames 5", "tap Canvas/Menu/ButtonRing", "frames 30"},
       With("Canvas/CircularPuzzle/", {"Rings", "Back", "Help", "Next"}),
       {"Canvas/CircularPuzzle/Solution"}},
      TileLevel("tile_2x2", "2-3", 2, "tap Canvas/CircularPuzzle/Back"),
      {"ring_2",
       {"tap Canvas/SquarePuzzle/Back", "frames 5", "tap Canvas/Menu/ButtonRing", "frames 30"},
       With("Canvas/CircularPuzzle/", {"Rings", "Back", "Help", "Next"}),
       {"Canvas/CircularPuzzle/Solution"}},
  };
}

// Each puzzle's first opening, with the hand half-way through its showing:
// pressing a tile, dragging the outer ring. The hand is no control and
// lies over the board by design, so only the controls are checked.
std::vector<Screen> HandScreens() {
  std::vector<std::string> tileControls = With("Canvas/SquarePuzzle/", {"Back", "Help", "Next"});
  for (int k = 0; k < 9; ++k) tileControls.push_back("Canvas/SquarePuzzle/Tiles/Tile" + std::to_string(k));
  return {
      {"ring_hand",
       {"wait 1.5", "tap Canvas/Menu/ButtonRing", "wait 2.7"},
       With("Canvas/CircularPuzzle/", {"Rings", "Back", "Help", "Next"}),
       {"Canvas/CircularPuzzle/Solution"}},
      {"tile_hand",
       {"tap Canvas/CircularPuzzle/Back", "frames 5", "tap Canvas/Menu/ButtonTiles", "wait 2.3"},
       tileControls,
       {"Canvas/SquarePuzzle/Solution"}},
  };
}

// The album's two pages, each with its fifteen stickers.
std::vector<Screen> AlbumScreens() {
  std::vector<std::string> first = With("Canvas/Album/", {"Back", "Next"}),
                           second = With("Canvas/Album/", {"Back", "Previous"});
  for (int n = 1; n <= 30; ++n)
    (n <= 15 ? first : second).push_back("Canvas/Album/Stickers/Sticker" + std::to_string(n));
  return {{"album", {"wait 1.5", "tap Canvas/Menu/Book", "frames 40"}, first, {}},
          {"album_page2", {"tap Canvas/Album/Next", "frames 10"}, second, {}}};
}

// Each puzzle's drawn celebration over its picture, pieces upright, mid-way:
// the photo still bouncing in its frame, paper and stars falling.
std::vector<Screen> CelebrationScreens() {
  const auto upright = [](const std::string& screen, const std::vector<std::string>& pieces) {
    std::vector<std::string> lines;
    for (const std::string& p : pieces)
      lines.push_back("set Canvas/" + screen + "/" + p + " Transform.localEulerAngles [0, 0, 0]");
    lines.push_back("frames 2");
    lines.push_back("call Canvas/" + screen + "/Celebration DrawnCelebration.StartOverSolution videos_voices_es/1");
    lines.push_back("wait 1.2");
    return lines;
  };
  std::vector<std::string> tiles;
  for (int k = 0; k < 9; ++k) tiles.push_back("Tiles/Tile" + std::to_string(k));
  std::vector<std::string> tileSetup = {"wait 1.5", "tap Canvas/Menu/ButtonTiles", "frames 30"};
  for (const std::string& line : upright("SquarePuzzle", tiles)) tileSetup.push_back(line);
  std::vector<std::string> ringSetup = {"tap Canvas/SquarePuzzle/Back", "frames 5", "tap Canvas/Menu/ButtonRing",
                                        "frames 30"};
  for (const std::string& line :
       upright("CircularPuzzle", {"Rings/InnerCircle", "Rings/MidCircle", "Rings/OuterCircle"}))
    ringSetup.push_back(line);
  return {
      {"tile_celebration", tileSetup, With("Canvas/SquarePuzzle/", {"Back", "Help", "Next"}),
       With("Canvas/SquarePuzzle/", {"Celebration/Frame", "Solution"})},
      {"ring_celebration", ringSetup, With("Canvas/CircularPuzzle/", {"Back", "Help", "Next"}),
       With("Canvas/CircularPuzzle/", {"Celebration/Frame", "Solution"})},
  };
}

std::vector<Screen> AdBenchScreens() {
  return {{"ads_bench",
           {"frames 3"},
           With("Canvas/Controls/", {"LoadBanner", "HideBanner", "ShowBanner", "BannerTop", "BannerBottom",
                                     "LoadInterstitial", "ShowInterstitial", "ShowRewardBasedVideo", "FailBanner",
                                     "FailInterstitial", "FailRewardedVideo", "ClearFailures", "ClearRecord"}),
           {"Canvas/Record"}}};
}

struct Box {
  std::string path;
  double x, y, w, h;
};

// Plays the screens at one shape, screenshots each, and checks what it dumped.
void CheckScreens(const std::vector<Screen>& screens, const Shape& shape, std::vector<std::string> args) {
  std::ostringstream script;
  for (const Screen& s : screens) {
    for (const std::string& line : s.setup) script << line << "\n";
    script << "screenshot " << ScreenshotsDir() << "/shape_" << shape.Name() << "_" << s.name << ".png\n";
    for (const std::string& p : s.controls) script << "dump " << p << "\n";
    for (const std::string& p : s.pictures) script << "dump " << p << "\n";
  }
  args.insert(args.end(), {"--window", shape.Name()});
  const GameRun run = RunScript(script.str(), args);
  ASSERT_EQ(run.exitCode, 0) << run.err << "\n" << script.str();
  EXPECT_EQ(run.err.find("[error]"), std::string::npos) << run.err;

  std::vector<Json> dumps;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line.front() == '{') dumps.push_back(Json::parse(line));

  const double least = shape.TwoCentimetres();
  size_t at = 0;
  for (const Screen& s : screens) {
    SCOPED_TRACE(s.name + " at " + shape.Name());
    std::vector<Box> boxes;
    const size_t controls = s.controls.size();
    for (size_t i = 0; i < controls + s.pictures.size(); ++i, ++at) {
      ASSERT_LT(at, dumps.size());
      const Json& d = dumps[at];
      EXPECT_EQ(d["activeInHierarchy"], true) << d["path"] << " is not shown";
      const Json& r = d["transform"]["screenRect"];
      boxes.push_back({d["path"].get<std::string>(), r[0].get<double>(), r[1].get<double>(), r[2].get<double>(),
                       r[3].get<double>()});
    }
    for (size_t i = 0; i < boxes.size(); ++i) {
      const Box& b = boxes[i];
      // Half a pixel of rounding either way.
      EXPECT_TRUE(b.x >= -0.5 && b.y >= -0.5 && b.x + b.w <= shape.width + 0.5 && b.y + b.h <= shape.height + 0.5)
          << b.path << " reaches outside the output: " << b.x << ", " << b.y << ", " << b.w << " x " << b.h;
      if (i < controls) {
        EXPECT_GE(std::min(b.w, b.h), least)
            << b.path << " is " << b.w << " x " << b.h << " pixels, under 2 cm (" << least << " pixels)";
      }
      for (size_t j = i + 1; j < boxes.size(); ++j) {
        const Box& o = boxes[j];
        // Neighbours may share an edge (the tiles do); more than a pixel is an overlap.
        const double across = std::min(b.x + b.w, o.x + o.w) - std::max(b.x, o.x);
        const double down = std::min(b.y + b.h, o.y + o.h) - std::max(b.y, o.y);
        EXPECT_FALSE(across > 1 && down > 1) << b.path << " and " << o.path << " overlap";
      }
    }
  }
  EXPECT_EQ(at, dumps.size());
}

class ScreenShapes : public ::testing::TestWithParam<Shape> {};

TEST_P(ScreenShapes, EveryControlOfTheGameIsInsideLargeEnoughAndAlone) {
  CheckScreens(MainScreens(), GetParam(), {"--seed", "4242"});
}

TEST_P(ScreenShapes, TheHandShowingTheFirstMoveLeavesEveryControlInsideLargeEnoughAndAlone) {
  CheckScreens(HandScreens(), GetParam(), {"--seed", "4242"});
}

TEST_P(ScreenShapes, EveryControlOfTheAlbumIsInsideLargeEnoughAndAlone) {
  // Half full: every other picture of both puzzles solved.
  const std::string prefs = TempDir("album-shapes-" + GetParam().Name()) + "/prefs.json";
  std::ofstream(prefs) << R"({"album": "1,2,4,5,7,9,11,12,14,16,19,20,23,26,28"})";
  CheckScreens(AlbumScreens(), GetParam(), {"--seed", "4242", "--prefs", prefs});
}

TEST_P(ScreenShapes, TheDrawnCelebrationLeavesEveryControlInsideLargeEnoughAndAlone) {
  CheckScreens(CelebrationScreens(), GetParam(), {"--seed", "4242"});
}

TEST_P(ScreenShapes, EveryControlOfTheAdBenchIsInsideLargeEnoughAndAlone) {
  CheckScreens(AdBenchScreens(), GetParam(), {"--scene", "scenes/ads.scene.json"});
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenShapes, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return info.param.Name(); });

}  // namespace
}  // namespace picturn::test
