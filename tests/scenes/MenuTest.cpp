// The game's own scene, headless, played by script as a child would.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "support/RunGame.h"

namespace picturn::test {
namespace {

TEST(MainScene, FirstRunSwitchToEnglishOpenTheRingPuzzleAndComeBack) {
  std::string script = ReadFile(std::string(PICTURN_SOURCE_DIR) + "/tests/scenes/menu_first_run.script");
  for (size_t at; (at = script.find("${SHOTS}")) != std::string::npos;) script.replace(at, 8, ScreenshotsDir());
  const std::string dir = TempDir("menu");
  const std::string prefs = dir + "/prefs.json";
  const GameRun run = RunScript(script, {"--prefs", prefs});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err.find("[error]"), std::string::npos) << "the scene logged errors:\n" << run.err;
  // The language the child chose is kept for the next run.
  EXPECT_EQ(nlohmann::json::parse(ReadFile(prefs))["language"], "en");
  EXPECT_TRUE(std::filesystem::exists(ScreenshotsDir() + "/menu_es.png"));
  EXPECT_TRUE(std::filesystem::exists(ScreenshotsDir() + "/menu_en.png"));
}

TEST(MainScene, ASecondRunRemembersEnglish) {
  const std::string dir = TempDir("menu2");
  const std::string prefs = dir + "/prefs.json";
  std::ofstream(prefs) << R"({"language": "en"})";
  const GameRun run = RunScript(
      "frames 2\n"
      "expect Canvas/Menu/LanguageEn GameObject.activeSelf == true\n"
      "expect Canvas/Menu/LanguageEs GameObject.activeSelf == false\n"
      "expect Sound/Channel1 AudioSource.clip == \"menu/welcome_en\"\n"
      "tap Canvas/Menu/ButtonTiles\n"
      "frames 1\n"
      "expect Sound/Channel1 AudioSource.clip == \"menu/puzzle_square_en\"\n"
      "expect Canvas/SquarePuzzle GameObject.activeSelf == true\n",
      {"--prefs", prefs});
  EXPECT_EQ(run.exitCode, 0) << run.err;
}

TEST(MainScene, ACoveredOrHiddenButtonIsNotPressed) {
  // While a puzzle screen is open the menu is hidden: a tap where its button was does nothing.
  const GameRun run = RunScript(
      "frames 1\n"
      "tap Canvas/Menu/ButtonTiles\n"
      "frames 1\n"
      "tap Canvas/Menu/ButtonRing\n"
      "frames 1\n"
      "expect Canvas/CircularPuzzle GameObject.activeSelf == false\n"
      "expect Sound/Channel1 AudioSource.clip == \"menu/puzzle_square_es\"\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
}

// The name plate under each puzzle picture is part of its button: pressed,
// the picture squashes as under a finger on the picture; let go, the puzzle
// opens. The plates lie elsewhere upright, so both shapes are played.
TEST(MainScene, TheNamePlateUnderAPuzzlePictureOpensItsPuzzle) {
  const std::string pressed =
      "frames 2\n"
      "pointer down Canvas/Menu/NameTilesPlate\n"
      "wait 0.3\n"
      "expect Canvas/Menu/ButtonTiles Transform.localScale.0 == 0.9\n"
      "expect Canvas/Menu/ButtonRing Transform.localScale.0 >= 1\n";
  const std::string released =
      "pointer up\n"
      "frames 2\n"
      "expect Canvas/Menu/ButtonTiles Button.clickCount == 1\n"
      "expect Canvas/SquarePuzzle GameObject.activeSelf == true\n"
      "expect Canvas/Menu GameObject.activeSelf == false\n"
      "expect Sound/Channel1 AudioSource.clip == \"menu/puzzle_square_es\"\n"
      "wait 0.5\n"  // the screen has slid in under its back button
      "tap Canvas/SquarePuzzle/Back\n"
      "wait 0.5\n"
      "tap Canvas/Menu/NameRingPlate\n"
      "frames 2\n"
      "expect Canvas/Menu/ButtonRing Button.clickCount == 1\n"
      "expect Canvas/CircularPuzzle GameObject.activeSelf == true\n";
  for (const std::string window : {"1280x720", "720x1280"}) {
    SCOPED_TRACE(window);
    const std::string shot = ScreenshotsDir() + "/menu_plate_pressed_" + window + ".png";
    const GameRun run = RunScript(pressed + "screenshot " + shot + "\n" + released, {"--window", window});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.err.find("[error]"), std::string::npos) << run.err;
  }
}

// A child drumming on the language button hears one language's name at a
// time: the latest replaces the one still speaking, on the channel it
// freed. The welcome and the taps keep their own channels.
TEST(MainScene, FastTapsOnTheLanguageButtonSpeakOneNameAtATime) {
  const GameRun run = RunScript(
      "frames 2\n"
      "tap Canvas/Menu/LanguageEs\n"
      "tap Canvas/Menu/LanguageEn\n"
      "tap Canvas/Menu/LanguageEs\n"
      "tap Canvas/Menu/LanguageEn\n"
      "tap Canvas/Menu/LanguageEs\n"
      "expect Canvas/Menu/LanguageEn GameObject.activeSelf == true\n"
      "expect Sound/Channel1 AudioSource.clip == \"menu/welcome_es\"\n"
      "expect Sound/Channel1 AudioSource.isPlaying == true\n"
      "expect Sound/Channel2 AudioSource.clip == \"sfx/tap\"\n"
      "expect Sound/Channel3 AudioSource.clip == \"menu/language_en\"\n"
      "expect Sound/Channel3 AudioSource.isPlaying == true\n"
      "expect Sound/Channel4 AudioSource.isPlaying == false\n"
      "expect Sound/Channel5 AudioSource.isPlaying == false\n",
      {"--prefs", TempDir("language_taps") + "/prefs.json"});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
}

}  // namespace
}  // namespace picturn::test
