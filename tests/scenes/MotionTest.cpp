// The game's own scene, headless: the motion of the screens, the answer every
// control gives a finger, and the quiet child invited back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/RunGame.h"

namespace picturn::test {
namespace {

using nlohmann::json;

std::string Script(const char* name) {
  std::string script = ReadFile(std::string(PICTURN_SOURCE_DIR) + "/tests/scenes/" + name);
  for (size_t at; (at = script.find("${SHOTS}")) != std::string::npos;) script.replace(at, 8, ScreenshotsDir());
  return script;
}

// The dumped objects of a run, by path.
std::map<std::string, json> Dumps(const std::string& out) {
  std::map<std::string, json> dumps;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line[0] == '{') {
      json object = json::parse(line);
      dumps[object["path"].get<std::string>()] = object;
    }
  return dumps;
}

const json& Component(const json& object, const std::string& type) {
  for (const json& c : object["components"])
    if (c["type"] == type) return c;
  static const json none;
  ADD_FAILURE() << object["path"] << " has no " << type;
  return none;
}

const std::string kChannels =
    "dump Sound/Channel1\ndump Sound/Channel2\ndump Sound/Channel3\ndump Sound/Channel4\ndump Sound/Channel5\n";

// How many channels are playing this clip in the dumps.
int Playing(const std::map<std::string, json>& dumps, const std::string& clip) {
  int n = 0;
  for (int i = 1; i <= 5; ++i) {
    const auto it = dumps.find("Sound/Channel" + std::to_string(i));
    if (it == dumps.end()) continue;
    const json& source = Component(it->second, "AudioSource");
    if (source["clip"] == clip && source["isPlaying"] == true) ++n;
  }
  return n;
}

// Long runs of game time: drawn small, they take seconds.
const std::vector<std::string> kSmall = {"--window", "320x180"};

float ScaleX(const json& object) { return object["transform"]["localScale"][0].get<float>(); }

TEST(Motion, TheTitleBouncesInTheButtonsBreatheAndAPressSquashesAndSpringsBack) {
  const GameRun run = RunScript(Script("motion_menu.script"));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err.find("[error]"), std::string::npos) << run.err;
  for (const char* shot : {"motion_title_bounce.png", "motion_squash.png", "motion_screen_in.png"})
    EXPECT_TRUE(std::filesystem::exists(ScreenshotsDir() + "/" + shot)) << shot;
}

TEST(Motion, TheBreathingStaysWithinAFewPerCentAndNeverShrinksAButton) {
  std::string script = "frames 1\n";
  for (int i = 0; i < 24; ++i) script += "wait 0.25\ndump Canvas/Menu/ButtonRing\ndump Canvas/Menu/ButtonTiles\n";
  const GameRun run = RunScript(script, kSmall);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Every dump line, in order: the scale over six seconds.
  std::vector<float> ring, tiles;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line[0] == '{') {
      const json object = json::parse(line);
      (object["name"] == "ButtonRing" ? ring : tiles).push_back(ScaleX(object));
    }
  ASSERT_EQ(ring.size(), 24u);
  for (const std::vector<float>* scales : {&ring, &tiles}) {
    const auto [low, high] = std::minmax_element(scales->begin(), scales->end());
    EXPECT_GE(*low, 1.0f - 1e-4f);
    EXPECT_LE(*high, 1.03f + 1e-4f);
    EXPECT_GT(*high - *low, 0.02f) << "the button breathes";
  }
  EXPECT_NE(ring, tiles) << "the two buttons breathe each at its own pace";
}

float WorldAngle(const json& object) { return object["transform"]["worldAngle"].get<float>(); }

TEST(Motion, ATileTurnedUprightAndARingSnappedUprightPop) {
  // The boards of a run with the default seed, to find a tile one turn from
  // upright and the outer ring's angle; the same seed deals them again.
  std::string look = "frames 2\ntap Canvas/Menu/ButtonTiles\nwait 1\n";
  for (int slot = 0; slot < 9; ++slot) look += "dump Canvas/SquarePuzzle/Tiles/Tile" + std::to_string(slot) + "\n";
  look +=
      "tap Canvas/SquarePuzzle/Back\ntap Canvas/Menu/ButtonRing\nwait 1\ndump "
      "Canvas/CircularPuzzle/Rings/OuterCircle\n";
  const GameRun board = RunScript(look);
  ASSERT_EQ(board.exitCode, 0) << board.err;
  const auto dealt = Dumps(board.out);
  std::string tile;
  for (int slot = 0; slot < 9 && tile.empty(); ++slot) {
    const std::string path = "Canvas/SquarePuzzle/Tiles/Tile" + std::to_string(slot);
    if (std::abs(WorldAngle(dealt.at(path)) - 90.0f) < 0.01f) tile = path;
  }
  ASSERT_FALSE(tile.empty()) << "no tile one turn from upright";
  const float ring = WorldAngle(dealt.at("Canvas/CircularPuzzle/Rings/OuterCircle"));

  // Round the centre by the shorter way to upright, ten degrees a frame, on
  // the outer ring's band.
  const float turn = ring <= 180.0f ? -ring : 360.0f - ring;
  const int steps = static_cast<int>(std::ceil(std::abs(turn) / 10.0f));
  std::string drag = "pointer down Canvas/CircularPuzzle/Rings 440 0\n";
  for (int i = 1; i <= steps; ++i) {
    const float a = turn * static_cast<float>(i) / static_cast<float>(steps) * 3.14159265f / 180.0f;
    drag += "pointer move Canvas/CircularPuzzle/Rings " + std::to_string(440.0f * std::cos(a)) + " " +
            std::to_string(440.0f * std::sin(a)) + "\n";
  }
  const GameRun run =
      RunScript("frames 2\ntap Canvas/Menu/ButtonTiles\nwait 1\ntap " + tile + "\nwait 0.3\nframes 3\ndump " + tile +
                "\nscreenshot " + ScreenshotsDir() + "/motion_tile_pop.png\nwait 0.5\ndump " + tile +
                "\ntap Canvas/SquarePuzzle/Back\ntap Canvas/Menu/ButtonRing\nwait 1\n" + drag +
                "frames 2\ndump Canvas/CircularPuzzle/Rings/OuterCircle\nscreenshot " + ScreenshotsDir() +
                "/motion_ring_pop.png\npointer up\nwait 0.5\n"
                "dump Canvas/CircularPuzzle/Rings/OuterCircle\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err.find("[error]"), std::string::npos) << run.err;
  std::vector<json> dumps;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line[0] == '{') dumps.push_back(json::parse(line));
  ASSERT_EQ(dumps.size(), 4u);
  // Just after its turn the tile stands upright and big; then back at its size.
  EXPECT_EQ(WorldAngle(dumps[0]), 0.0f);
  EXPECT_GT(ScaleX(dumps[0]), 1.03f);
  EXPECT_NEAR(ScaleX(dumps[1]), 1.0f, 1e-4f);
  // The ring snapped upright pops too, and comes back to its size.
  EXPECT_EQ(WorldAngle(dumps[2]), 0.0f);
  EXPECT_GT(ScaleX(dumps[2]), 1.01f);
  EXPECT_NEAR(ScaleX(dumps[3]), 1.0f, 1e-4f);
  EXPECT_EQ(WorldAngle(dumps[3]), 0.0f);
}

// One control of each kind, pressed and held: the tap sound is queued in the
// frame of the press and the control squashes. The pieces of the puzzles
// answer with their own sounds instead, and the grown-ups' corner stays
// quiet so that it calls no child.
struct Press {
  const char* what;
  const char* before;  // script that brings the control on screen
  const char* path;
  bool tap;
  bool squash;
};

const Press kPresses[] = {
    {"menu puzzle button", "", "Canvas/Menu/ButtonRing", true, true},
    {"menu language button", "", "Canvas/Menu/LanguageEs", true, true},
    {"puzzle help", "tap Canvas/Menu/ButtonTiles\nwait 1\n", "Canvas/SquarePuzzle/Help", true, true},
    {"puzzle next", "tap Canvas/Menu/ButtonTiles\nwait 1\n", "Canvas/SquarePuzzle/Next", true, true},
    {"puzzle back", "tap Canvas/Menu/ButtonRing\nwait 1\n", "Canvas/CircularPuzzle/Back", true, true},
    {"gate key", "call Canvas/Gate GameObject.SetActive true\nwait 1\n", "Canvas/Gate/Panel/Pad/Key7", true, true},
    {"gate close", "call Canvas/Gate GameObject.SetActive true\nwait 1\n", "Canvas/Gate/Panel/Close", true, true},
    {"grown-ups' button", "call Canvas/Options GameObject.SetActive true\nwait 1\n", "Canvas/Options/Music", true,
     true},
    {"tile", "tap Canvas/Menu/ButtonTiles\nwait 1\n", "Canvas/SquarePuzzle/Tiles/Tile4", false, true},
    {"ring board", "tap Canvas/Menu/ButtonRing\nwait 1\n", "Canvas/CircularPuzzle/Rings", false, false},
    {"grown-ups' corner", "", "Canvas/Menu/GrownUps", false, false},
};

TEST(TapFeedback, EveryControlAnswersItsPressInThatFrameWithTheTapAndASquash) {
  for (const Press& p : kPresses) {
    SCOPED_TRACE(p.what);
    const std::string path = p.path;
    const GameRun run = RunScript(std::string("frames 2\n") + p.before + "pointer down " + path + "\n" + kChannels +
                                      "dump " + path + "\nframes 5\ndump " + path + "\n",
                                  kSmall);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find("[error]"), std::string::npos) << run.err;
    const auto dumps = Dumps(run.out);
    EXPECT_EQ(Playing(dumps, "sfx/tap"), p.tap ? 1 : 0);
    // The last dump of the path is five frames into the press.
    const float scale = ScaleX(dumps.at(path));
    if (p.squash) EXPECT_LT(scale, 0.95f);
    else EXPECT_NEAR(scale, 1.0f, 1e-4f);
  }
}

TEST(TapFeedback, ATileSoundsItsTurnOnTheTapAndNotTheTapSound) {
  const GameRun run =
      RunScript("frames 2\ntap Canvas/Menu/ButtonTiles\nwait 1\ntap Canvas/SquarePuzzle/Tiles/Tile4\n" + kChannels);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto dumps = Dumps(run.out);
  EXPECT_EQ(Playing(dumps, "sfx/tap"), 0);
  EXPECT_EQ(Playing(dumps, "sfx/rotate") + Playing(dumps, "sfx/correct"), 1);
}

TEST(TapFeedback, ATapOnNothingDoesNothing) {
  // The grass below the menu's buttons: no control there.
  const GameRun run = RunScript("frames 2\npointer down Canvas/Menu 0 -470\n" + kChannels +
                                "frames 5\ndump Canvas/Menu/ButtonRing\ndump Canvas/Menu/LanguageEs\n"
                                "pointer up\nframes 2\ndump Canvas/Menu\n" +
                                kChannels);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto dumps = Dumps(run.out);
  EXPECT_EQ(Playing(dumps, "sfx/tap"), 0);
  EXPECT_EQ(Playing(dumps, "menu/welcome_es"), 1) << "the welcome goes on";
  for (const char* other : {"menu/language_en", "menu/puzzle_circle_es", "menu/puzzle_square_es"})
    EXPECT_EQ(Playing(dumps, other), 0) << other;
  EXPECT_NEAR(ScaleX(dumps.at("Canvas/Menu/LanguageEs")), 1.0f, 1e-4f);
  EXPECT_EQ(Component(dumps.at("Canvas/Menu/ButtonRing"), "Button")["clickCount"], 0);
  EXPECT_EQ(Component(dumps.at("Canvas/Menu/LanguageEs"), "Button")["clickCount"], 0);
  EXPECT_EQ(dumps.at("Canvas/Menu")["activeSelf"], true);
}

TEST(IdleInvitation, TheWelcomeIsSpokenAgainAfterTwentyQuietSecondsAtMostThreeTimes) {
  const GameRun run = RunScript(Script("motion_invitation.script"), kSmall);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err.find("[error]"), std::string::npos) << run.err;
}

TEST(PuzzleHint, AQuietChildIsShownThePieceToTryAfterFifteenSecondsAndPauseHoldsTheClock) {
  const GameRun run = RunScript(Script("motion_hint.script"), kSmall);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err.find("[error]"), std::string::npos) << run.err;
  // Three frames into the hint: the first tile not upright, in slot order,
  // stands off its place in the grid; every other tile is on its place.
  const auto dumps = Dumps(run.out);
  bool hinted = false;
  for (int slot = 0; slot < 9; ++slot) {
    const json& tile = dumps.at("Canvas/SquarePuzzle/Tiles/Tile" + std::to_string(slot));
    const json& at = tile["transform"]["anchoredPosition"];
    const float place[2] = {341.0f * static_cast<float>(slot / 3), 341.0f * static_cast<float>(slot % 3)};
    const bool off = std::abs(at[0].get<float>() - place[0]) > 0.5f || std::abs(at[1].get<float>() - place[1]) > 0.5f;
    const bool upright = tile["transform"]["worldAngle"].get<float>() == 0.0f;
    SCOPED_TRACE("tile " + std::to_string(slot));
    if (!hinted && !upright) {
      EXPECT_TRUE(off) << "the tile to try next wiggles";
      hinted = true;
    } else {
      EXPECT_FALSE(off);
    }
  }
  EXPECT_TRUE(hinted);
}

}  // namespace
}  // namespace picturn::test
