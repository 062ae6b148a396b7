// The drawn celebration of a picture without a video, on the game's own
// scene, started over each puzzle's picture with its pieces upright: it
// rains confetti and stars, bounces the photo to rest, plays its jingle and
// the spoken line, and ends with its finished event; the next button skips
// it, and leaving the screen ends it, both without the finished event.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/RunGame.h"

namespace picturn::test {
namespace {

using Json = nlohmann::json;

constexpr const char* kLine = "videos_voices_es/1";
constexpr const char* kJingle = "audios/21";  // the scene's jingle for a picture of its own

struct Board {
  std::string screen;  // under Canvas/
  std::string button;  // the menu button that opens it
  std::vector<std::string> pieces;
  std::string tapped;  // a piece a tap would turn, were the frame not over it
};

const Board kBoards[] = {
    {"SquarePuzzle",
     "ButtonTiles",
     {"Tiles/Tile0", "Tiles/Tile1", "Tiles/Tile2", "Tiles/Tile3", "Tiles/Tile4", "Tiles/Tile5", "Tiles/Tile6",
      "Tiles/Tile7", "Tiles/Tile8"},
     "Tiles/Tile4"},
    {"CircularPuzzle", "ButtonRing", {"Rings/InnerCircle", "Rings/MidCircle", "Rings/OuterCircle"}, ""},
};

// One look: the celebration, its photo and confetti, the help button (which
// the finished event hides in these runs) and the five sound channels.
constexpr int kDumpsPerLook = 9;

struct Look {
  bool shown = false, celebrating = false, helpShown = false;
  float photoScale = 0;
  bool bouncing = false;
  int paper = 0, stars = 0;
  bool raining = false;
  std::vector<std::string> sounding;
  bool Hears(const std::string& clip) const {
    for (const std::string& s : sounding)
      if (s == clip) return true;
    return false;
  }
};

const Json& Component(const Json& dump, const std::string& type) {
  for (const Json& c : dump["components"])
    if (c["type"] == type) return c;
  ADD_FAILURE() << "no " << type << " on " << dump["path"];
  static const Json none;
  return none;
}

std::vector<Look> Looks(const std::string& out) {
  std::vector<Json> dumps;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line.front() == '{') dumps.push_back(Json::parse(line));
  std::vector<Look> looks;
  for (size_t at = 0; at + kDumpsPerLook <= dumps.size(); at += kDumpsPerLook) {
    Look l;
    l.shown = dumps[at]["activeSelf"];
    l.celebrating = Component(dumps[at], "DrawnCelebration")["celebrating"];
    l.photoScale = dumps[at + 1]["transform"]["localScale"][0];
    l.bouncing = Component(dumps[at + 1], "UIScaleTween")["isPlaying"];
    const Json& confetti = Component(dumps[at + 2], "Confetti");
    l.paper = confetti["piecesFalling"];
    l.stars = confetti["starsFalling"];
    l.raining = confetti["raining"];
    l.helpShown = dumps[at + 3]["activeSelf"];
    for (int i = 0; i < 5; ++i) {
      const Json& source = Component(dumps[at + 4 + i], "AudioSource");
      if (source["isPlaying"] == true && source["clip"].is_string()) l.sounding.push_back(source["clip"]);
    }
    looks.push_back(l);
  }
  EXPECT_EQ(looks.size() * kDumpsPerLook, dumps.size());
  return looks;
}

TEST(CelebrationScene, RainsBouncesSpeaksAndEndsOrIsSkippedOnBothPuzzles) {
  for (const Board& b : kBoards) {
    SCOPED_TRACE(b.screen);
    const std::string screen = "Canvas/" + b.screen;
    const std::string celebration = screen + "/Celebration";
    std::ostringstream s;
    const auto look = [&] {
      s << "dump " << celebration << "\ndump " << celebration << "/Frame/Photo\ndump " << celebration
        << "/Confetti\ndump " << screen << "/Help\n";
      for (int i = 1; i <= 5; ++i) s << "dump Sound/Channel" << i << "\n";
    };
    const auto start = [&] { s << "call " << celebration << " DrawnCelebration.StartOverSolution " << kLine << "\n"; };
    s << "frames 2\ntap Canvas/Menu/" << b.button << "\nwait 0.5\n";
    for (const std::string& piece : b.pieces)
      s << "set " << screen << "/" << piece << " Transform.localEulerAngles [0, 0, 0]\n";
    s << "frames 2\n";
    look();  // 0: hidden until started
    s << "set " << celebration << " DrawnCelebration.onFinished [{\"target\": \"" << screen
      << "/Help\", \"op\": \"GameObject.SetActive\", \"arg\": false}]\n";
    start();
    s << "frames 2\n";
    look();  // 1: just started
    for (int i = 0; i < 6; ++i) {
      s << "wait 0.1\n";
      look();  // 2 to 7: the bounce
    }
    if (!b.tapped.empty()) {
      // The board is not played under the frame.
      s << "tap " << screen << "/" << b.tapped << "\nwait 0.4\nexpect " << screen << "/" << b.tapped
        << " Transform.localEulerAngles == [0, 0, 0]\nwait 0.9\n";
    } else {
      s << "wait 1.3\n";
    }
    look();  // 8: at 2 s, the photo at rest
    s << "wait 0.9\n";
    look();  // 9: at 2.9 s, no new rain
    s << "wait 0.7\n";
    look();  // 10: past its end
    // The next button skips it.
    s << "call " << screen << "/Help GameObject.SetActive true\n";
    start();
    s << "wait 0.5\ntap " << screen << "/Next\nframes 2\n";
    look();  // 11: skipped
    s << "wait 3.5\n";
    look();  // 12: and it stays ended
    // Leaving the screen ends it too, and it is not there on coming back.
    start();
    s << "wait 0.5\ntap " << screen << "/Back\nframes 2\n";
    look();  // 13: the screen closed
    s << "wait 0.5\ntap Canvas/Menu/" << b.button << "\nwait 0.5\n";
    look();  // 14: opened again

    const GameRun run = RunScript(s.str(), {"--seed", "4242"});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.err.find("[error]"), std::string::npos) << run.err;
    const std::vector<Look> l = Looks(run.out);
    ASSERT_EQ(l.size(), 15u);

    EXPECT_FALSE(l[0].shown);
    EXPECT_TRUE(l[1].shown && l[1].celebrating);
    EXPECT_TRUE(l[1].Hears(kJingle)) << "the jingle plays at once";
    EXPECT_TRUE(l[1].Hears(kLine)) << "and the spoken line with it";
    EXPECT_GT(l[2].paper, 40);
    EXPECT_GT(l[2].stars, 5);
    EXPECT_TRUE(l[2].raining);
    float smallest = 10, largest = 0;
    for (int i = 1; i <= 7; ++i) {
      EXPECT_TRUE(l[i].bouncing) << i;
      smallest = std::min(smallest, l[i].photoScale);
      largest = std::max(largest, l[i].photoScale);
    }
    EXPECT_LT(smallest, 0.6f) << "the photo comes up from small";
    EXPECT_GT(largest, 1.02f) << "and bounces past its frame's size";
    EXPECT_FALSE(l[8].bouncing);
    EXPECT_FLOAT_EQ(l[8].photoScale, 1.0f) << "then rests";
    EXPECT_TRUE(l[8].celebrating && l[8].helpShown);
    EXPECT_FALSE(l[9].raining) << "near its end no new confetti comes";
    EXPECT_TRUE(l[9].celebrating);
    EXPECT_FALSE(l[10].shown || l[10].celebrating);
    EXPECT_FALSE(l[10].helpShown) << "it raised its finished event";

    for (int i : {11, 12, 13, 14}) {
      SCOPED_TRACE(i);
      EXPECT_FALSE(l[i].shown || l[i].celebrating);
      EXPECT_FALSE(l[i].Hears(kJingle) || l[i].Hears(kLine)) << "its sounds stop with it";
      EXPECT_EQ(l[i].paper + l[i].stars, 0);
      EXPECT_TRUE(l[i].helpShown) << "a celebration cut short raises no finished event";
    }
  }
}

}  // namespace
}  // namespace picturn::test
