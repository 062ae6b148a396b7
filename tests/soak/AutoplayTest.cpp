// The game playing by itself: the same seed plays the same game, a scene
// without an object it expects is played on, with one line about it, and
// the hand that shows the first move is met once on each puzzle.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/RunGame.h"

namespace picturn::test {
namespace {

std::string LastLine(const std::string& out, const std::string& start) {
  const size_t at = out.rfind(start);
  return at == std::string::npos ? "" : out.substr(at, out.find('\n', at) - at);
}

size_t Occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(Autoplay, TheSameSeedPlaysTheSameGame) {
  const std::vector<std::string> args = {"--headless", "--autoplay", "--frames", "1500",
                                         "--seed",     "7",          "--window", "640x360"};
  const GameRun first = RunGame(args), second = RunGame(args);
  ASSERT_EQ(first.exitCode, 0) << first.err;
  ASSERT_EQ(second.exitCode, 0) << second.err;
  const std::string summary = LastLine(first.out, "[debug] autoplay:");
  ASSERT_FALSE(summary.empty()) << first.out;
  EXPECT_EQ(summary, LastLine(second.out, "[debug] autoplay:"));
  EXPECT_EQ(first.out, second.out);
  EXPECT_EQ(first.err.find("[error]"), std::string::npos) << first.err;
}

// Every third frame of two and a half minutes of play, in both orientations,
// is drawn again whole and compared with what redrawing only the changed parts
// left on the screen: menus, puzzles, rewards and the screens between them.
TEST(Autoplay, WhatIsRedrawnOfEachFrameMatchesTheWholeFrame) {
  for (const char* window : {"640x360", "390x844"}) {
    const GameRun run = RunGame(
        {"--headless", "--autoplay", "--frames", "9000", "--seed", "7", "--window", window, "--check-drawing", "3"});
    EXPECT_EQ(run.exitCode, 0) << window << "\n" << run.err;
    EXPECT_EQ(run.err.find("differs from the whole frame"), std::string::npos) << window << "\n" << run.err;
  }
}

TEST(Autoplay, AMissingButtonIsLoggedOnceAndTheOtherPuzzleIsPlayed) {
  std::ifstream in(std::string(PICTURN_SOURCE_DIR) + "/assets/scenes/main.scene.json");
  std::ostringstream text;
  text << in.rdbuf();
  std::string scene = text.str();
  // The ring puzzle's menu button under another name: everything that
  // pointed at it still does, but not where autoplay looks.
  for (size_t at = scene.find("ButtonRing"); at != std::string::npos; at = scene.find("ButtonRing", at + 1))
    scene.replace(at, 10, "ButtonRound");
  const std::string dir = TempDir("autoplay-missing");
  const std::string file = dir + "/main.scene.json";
  std::ofstream(file) << scene;

  const GameRun run = RunGame({"--headless", "--autoplay", "--frames", "2400", "--window", "640x360", "--scene", file});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Occurrences(run.err, "Canvas/Menu/ButtonRing is not in the scene"), 1u) << run.err;
  const std::string summary = LastLine(run.out, "[debug] autoplay:");
  EXPECT_NE(summary.find("tile taps"), std::string::npos) << run.out;
  EXPECT_EQ(summary.find(" 0 tile taps"), std::string::npos) << summary;
  std::filesystem::remove_all(dir);
}

// A minute meets both puzzles, and each shows its hand on its first opening
// only: the player watches it (or plays half-way through it) twice in all.
TEST(Autoplay, TheHandShowingTheFirstMoveIsMetOnceOnEachPuzzle) {
  for (const char* seed : {"1", "7"}) {
    const GameRun run =
        RunGame({"--headless", "--autoplay", "--frames", "3600", "--seed", seed, "--window", "320x180"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string summary = LastLine(run.out, "[debug] autoplay:");
    int watched = -1, stopped = -1;
    const size_t at = summary.find("ads closed, ");
    ASSERT_NE(at, std::string::npos) << summary;
    ASSERT_EQ(
        std::sscanf(summary.c_str() + at, "ads closed, %d first-move hands watched and %d stopped", &watched, &stopped),
        2)
        << summary;
    EXPECT_EQ(watched + stopped, 2) << "seed " << seed << ": " << summary;
  }
}

}  // namespace
}  // namespace picturn::test
