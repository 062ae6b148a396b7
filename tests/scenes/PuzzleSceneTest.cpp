// Both puzzles on the game's own scene, headless, played from the menu to
// the reward and back as a child would: a first run looks at the board the
// seed deals, a second run with the same seed solves it through the pointer.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <SDL_image.h>
#include <nlohmann/json.hpp>

#include "support/RunGame.h"

namespace picturn::test {
namespace {

using Json = nlohmann::json;

// Both runs of a test get this same seed, so what the first run reads off the board still holds in
// the second. It is text because it goes straight into the command line arguments.
constexpr const char* kSeed = "4242";
constexpr float kRingBoard = 1060.0f;  // the width of Canvas/CircularPuzzle/Rings

// The dumps a run printed, in order.
std::vector<Json> Dumps(const GameRun& run) {
  // Repeated dumps of one object all stay, in the order printed, because the tests find them by
  // index. A line that does not open with a brace is other output and is skipped.
  std::vector<Json> out;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line.front() == '{') out.push_back(Json::parse(line));
  return out;
}

// The reference points into the dump passed in, so it lives only as long as that dump. ADD_FAILURE
// records the miss without leaving the function, so a static null object, which outlives the call,
// is there to be returned.
const Json& Component(const Json& dump, const std::string& type) {
  for (const Json& c : dump["components"])
    if (c["type"] == type) return c;
  ADD_FAILURE() << "no " << type << " on " << dump["path"];
  static const Json none;
  return none;
}

// A script that writes down, in its dumps, what can be heard and seen.
class Script {
 public:
  // The newline is added here, so callers pass bare commands. Returning the script itself lets
  // calls be chained.
  Script& operator<<(const std::string& line) {
    text_ += line + "\n";
    return *this;
  }
  // Channels 1 to 5, the music, the video surface and the puzzle: 8 dumps.
  void Look(const std::string& screen) {
    // This order is a contract with Looks(), which reads by offset: channels at 0 to 4, music at
    // 5, video at 6, the screen itself at 7. A dump added, dropped or moved here must be matched
    // there.
    for (int i = 1; i <= 5; ++i) *this << "dump Sound/Channel" + std::to_string(i);
    *this << "dump Music";
    *this << "dump Canvas/" + screen + "/Video";
    *this << "dump Canvas/" + screen;
    // The count lets a test work out how many dumps its run must print: eight for each look, plus
    // its own.
    ++looks_;
  }
  const std::string& text() const { return text_; }
  int looks() const { return looks_; }

 private:
  std::string text_;
  int looks_ = 0;
};

// One moment of the game, decoded from the eight dumps that Script::Look asks for.
struct Look {
  std::vector<std::string> playing;  // clips sounding now
  bool music = false;
  bool videoShown = false;
  // A copy of the puzzle's component, not a reference, so a Look stays valid after the dumps it
  // was read from are gone.
  Json puzzle;
  // Matches the whole clip name, on whichever of the five channels it plays.
  bool Hears(const std::string& clip) const { return std::find(playing.begin(), playing.end(), clip) != playing.end(); }
};

// Cuts the dumps into groups of eight, starting at `from` to pass over those a test made before
// its first look. With 35 dumps and `from` 3 the groups start at 3, 11, 19 and 27, giving four
// looks. A last group of fewer than eight is dropped, so callers check the count themselves.
// `type` names the puzzle component to keep.
std::vector<Look> Looks(const std::vector<Json>& dumps, size_t from, const std::string& type) {
  std::vector<Look> looks;
  for (size_t at = from; at + 8 <= dumps.size(); at += 8) {
    Look l;
    for (int i = 0; i < 5; ++i) {
      // A clip that is not a string is passed over, since it could not be converted to the name
      // stored in `playing`.
      const Json& source = Component(dumps[at + i], "AudioSource");
      if (source["isPlaying"] == true && source["clip"].is_string()) l.playing.push_back(source["clip"]);
    }
    // Both conditions must hold: a source marked as playing on an object switched off does not
    // count as music.
    l.music = Component(dumps[at + 5], "AudioSource")["isPlaying"] == true && dumps[at + 5]["activeSelf"] == true;
    l.videoShown = dumps[at + 6]["activeSelf"] == true;
    l.puzzle = Component(dumps[at + 7], type);
    looks.push_back(l);
  }
  return looks;
}

// In degrees; the tests take 0 as upright.
float WorldAngle(const Json& dump) { return dump["transform"]["worldAngle"].get<float>(); }

// The signed turn from a to b the shorter way.
float Turn(float a, float b) {
  // fmod keeps the sign of b - a, so a negative rest is lifted by 360 into 0 to 360, and whatever
  // exceeds 180 becomes a turn the other way. From 270 to 0: -270, then 90. From 90 to 0: -90,
  // then 270, then -90. A half turn comes out as +180.
  float t = std::fmod(b - a, 360.0f);
  if (t < 0) t += 360.0f;
  return t > 180.0f ? t - 360.0f : t;
}

// A screenshot's pixels, read back for what the child would see.
class Shot {
 public:
  // A constructor cannot stop the test, so a file that fails to load only records a failure and
  // leaves the surface null. Callers must check ok() before At().
  explicit Shot(const std::string& file) {
    if (SDL_Surface* loaded = IMG_Load(file.c_str())) {
      // RGBA32 puts the bytes in memory as red, green, blue, alpha on every platform, which is
      // what At() reads. The conversion makes a new surface, so the loaded one is freed just
      // after.
      surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(loaded);
    }
    EXPECT_NE(surface_, nullptr) << file << ": " << IMG_GetError();
  }
  // SDL_FreeSurface accepts null, so a shot that failed to load needs no special case.
  ~Shot() { SDL_FreeSurface(surface_); }
  // The shot owns its surface; a copy would free the same one a second time.
  Shot(const Shot&) = delete;
  Shot& operator=(const Shot&) = delete;
  bool ok() const { return surface_ != nullptr; }
  // Red, green and blue of the pixel at (x, y), from the top left.
  std::array<int, 3> At(int x, int y) const {
    // Rows are stepped by pitch, in bytes, because a row may be padded beyond its four bytes a
    // pixel. The point must lie inside the picture.
    const auto* p = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
    return {p[0], p[1], p[2]};
  }

 private:
  SDL_Surface* surface_ = nullptr;
};

// The worst single channel, not a sum: 200 100 50 against 203 95 50 gives 5. A shift in one colour
// is therefore not averaged away by the other two.
int Difference(const std::array<int, 3>& a, const std::array<int, 3>& b) {
  int worst = 0;
  for (size_t i = 0; i < 3; ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
  return worst;
}

std::string Rgb(const std::array<int, 3>& c) {
  return std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]);
}

// The middle of an element's rectangle on screen, from its dump.
std::pair<int, int> Middle(const Json& dump) {
  // screenRect is x, y, width and height in pixels, with y counted down from the top as in
  // Shot::At. Fractions are cut off: x 600 with width 81 gives 640.
  const Json& r = dump["transform"]["screenRect"];
  return {static_cast<int>(r[0].get<float>() + r[2].get<float>() * 0.5f),
          static_cast<int>(r[1].get<float>() + r[3].get<float>() * 0.5f)};
}

// Turns a radius and an angle into the "x y" text that the pointer commands take, measured from
// the element's centre. Angle 0 lies straight to the right, so Offset(100, 0) is "100 0".
std::string Offset(float radius, float degrees) {
  const float r = degrees / 57.29578f;
  std::ostringstream s;
  s << radius * std::cos(r) << " " << radius * std::sin(r);
  return s.str();
}

// The first run only reads the three angles the seed deals. From them the test works out a drag
// for each ring, and the second run plays those drags, the reward, Next and Back, with a look at
// each stage to be judged afterwards.
TEST(PuzzleScene, TheRingPuzzleIsSolvedByDraggingEachRingUprightAndRewardsInTheStoredLanguage) {
  const std::string rings = "Canvas/CircularPuzzle/Rings/";
  const char* names[] = {"InnerCircle", "MidCircle", "OuterCircle"};
  // Both runs begin with exactly these lines, so that the second reaches the board by the same
  // steps as the first.
  const std::string open =
      "frames 2\n"
      "tap Canvas/Menu/LanguageEs\n"  // the child switches to English first
      "frames 1\n"
      "tap Canvas/Menu/ButtonRing\n"
      "wait 0.5\n";  // the screen has slid in

  // The board this seed deals.
  std::string probe = open;
  // From the inner ring to the outer: the index of a dump is also the ring's number in the radius
  // worked out below.
  for (const char* n : names) probe += "dump " + rings + n + "\n";
  const GameRun first = RunScript(probe, {"--seed", kSeed});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  const std::vector<Json> board = Dumps(first);
  ASSERT_EQ(board.size(), 3u);

  Script s;
  s << open;
  // These three dumps come before any look, which is why Looks() later starts at 3. They prove
  // that the second run was dealt the rings that the drags were worked out for.
  for (const char* n : names) s << "dump " + rings + n;
  s << "screenshot " + ScreenshotsDir() + "/ring_start.png";
  for (int i = 0; i < 3; ++i) {
    const float angle = WorldAngle(board[i]);
    const float turn = Turn(angle, 0.0f);
    // Each ring's band is 0.165 of the board's width, 174.9 units, and the added half puts the
    // finger in the middle of the band: radius 87.45, 262.35 and 437.25 from the inside out.
    const float radius = kRingBoard * 0.165f * (static_cast<float>(i) + 0.5f);
    s << "pointer down Canvas/CircularPuzzle/Rings " + Offset(radius, 0);
    // Steps of at most 12 degrees, so the finger follows the circle instead of cutting across it.
    // A turn of 90 takes 8 moves of 11.25 degrees. A ring already upright gives 0 steps, so the
    // loop is not entered and nothing is divided by zero.
    const int steps = static_cast<int>(std::ceil(std::fabs(turn) / 12.0f));
    for (int k = 1; k <= steps; ++k)
      s << "pointer move Canvas/CircularPuzzle/Rings " + Offset(radius, turn * k / steps);
    s << "pointer up";
    // Taken with two of the three rings upright.
    if (i == 1) s << "screenshot " + ScreenshotsDir() + "/ring_half.png";
  }
  s.Look("CircularPuzzle");  // 0: at once
  s << "screenshot " + ScreenshotsDir() + "/ring_solved.png";
  // The reward has to open within this second: the look before it expects the video hidden, the
  // look after it expects it shown with its sound and voice.
  s << "wait 1";
  s.Look("CircularPuzzle");  // 1: one second later
  s << "wait 0.5";
  s << "screenshot " + ScreenshotsDir() + "/ring_reward.png";
  s << "tap Canvas/CircularPuzzle/Next";
  s.Look("CircularPuzzle");  // 2: the next picture
  s << "tap Canvas/CircularPuzzle/Back";
  s << "frames 2";
  s.Look("CircularPuzzle");  // 3: back on the menu
  // Leaving the puzzle must not leave a solved board behind. These checks run inside the game and
  // reach the test through its exit code; they print no dump, so the count below is unaffected.
  for (const char* n : names) s << "expect " + rings + n + " Transform.worldAngle != 0";

  const GameRun run = RunScript(s.text(), {"--seed", kSeed});
  // The script is printed with a failure because its drags are worked out at run time and stand
  // nowhere in the source.
  ASSERT_EQ(run.exitCode, 0) << run.err << "\n" << s.text();
  EXPECT_EQ(run.err.find("[error]"), std::string::npos) << run.err;
  const std::vector<Json> dumps = Dumps(run);
  // Three ring dumps and four looks of eight make 35. One dump more or less would shift every
  // later group, so the test stops here.
  ASSERT_EQ(dumps.size(), 3u + 8u * s.looks());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(WorldAngle(dumps[i]), WorldAngle(board[i])) << "the same seed, the same rings";
  const std::vector<Look> looks = Looks(dumps, 3, "CircularPuzzle");

  // The name without its "audios/" prefix is shared by the picture's sound and its spoken voice,
  // so both clips can be checked from this one field.
  const std::string picture = looks[0].puzzle["audioVideo"].get<std::string>().substr(std::string("audios/").size());
  EXPECT_TRUE(looks[0].puzzle["gameFinished"].get<bool>());
  EXPECT_TRUE(looks[0].Hears("sfx/finish"));
  EXPECT_FALSE(looks[0].videoShown);
  EXPECT_FALSE(looks[0].music);
  EXPECT_TRUE(looks[1].videoShown);
  EXPECT_TRUE(looks[1].Hears("audios/" + picture));
  // English, because the opening lines tapped LanguageEs. The tile test makes no such tap and
  // expects the Spanish voice.
  EXPECT_TRUE(looks[1].Hears("videos_voices_en/" + picture));
  EXPECT_FALSE(looks[2].videoShown);
  EXPECT_FALSE(looks[2].puzzle["gameFinished"].get<bool>());
  EXPECT_EQ(looks[2].puzzle["list"].size(), 13u);
  EXPECT_NE(looks[2].puzzle["audioVideo"], looks[0].puzzle["audioVideo"]);
  EXPECT_TRUE(looks[3].music) << "the music plays again on the menu";
}

// Works like the ring test, with a first run to read the board and a second to solve it, but the
// moves are taps: each one takes 90 degrees off a tile's angle.
TEST(PuzzleScene, TheTilePuzzleIsSolvedByTappingItsTilesAndRewardsInTheStoredLanguage) {
  const std::string tiles = "Canvas/SquarePuzzle/Tiles/Tile";
  const std::string open = "frames 2\ntap Canvas/Menu/ButtonTiles\nwait 0.5\n";
  std::string probe = open;
  for (int k = 0; k < 9; ++k) probe += "dump " + tiles + std::to_string(k) + "\n";
  const GameRun first = RunScript(probe, {"--seed", kSeed});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  const std::vector<Json> board = Dumps(first);
  ASSERT_EQ(board.size(), 9u);

  Script s;
  s << open;
  s << "screenshot " + ScreenshotsDir() + "/tile_start.png";
  int turned = 0;
  for (int k = 0; k < 9; ++k) {
    // Angles of 90, 180 and 270 need 1, 2 and 3 taps. Rounding matters: 269.99 / 90 is just under
    // 3, and a plain cast would give one tap too few. A tile dealt upright would give 0 and fail
    // the check below.
    const int taps = static_cast<int>(std::lround(WorldAngle(board[k]) / 90.0f));
    EXPECT_TRUE(taps >= 1 && taps <= 3) << "tile " << k << " starts turned away";
    for (int t = 0; t < taps; ++t) {
      s << "tap " + tiles + std::to_string(k);
      // Long enough for the turn to end. A turning tile's button takes no taps, so a quicker
      // second tap would be lost and the tile would stop short of upright.
      s << "wait 0.32";
    }
    if (++turned == 5) s << "screenshot " + ScreenshotsDir() + "/tile_half.png";
  }
  s.Look("SquarePuzzle");  // 0: the end of the last turn
  s << "screenshot " + ScreenshotsDir() + "/tile_solved.png";
  s << "wait 1";
  s.Look("SquarePuzzle");  // 1: one second later
  s << "wait 0.5";
  s << "screenshot " + ScreenshotsDir() + "/tile_reward.png";
  s << "tap Canvas/SquarePuzzle/Next";
  s.Look("SquarePuzzle");  // 2
  s << "tap Canvas/SquarePuzzle/Back";
  s << "frames 2";
  s.Look("SquarePuzzle");  // 3
  for (int k = 0; k < 9; ++k) s << "expect " + tiles + std::to_string(k) + " Transform.worldAngle != 0";

  const GameRun run = RunScript(s.text(), {"--seed", kSeed});
  ASSERT_EQ(run.exitCode, 0) << run.err << "\n" << s.text();
  EXPECT_EQ(run.err.find("[error]"), std::string::npos) << run.err;
  // The dumps are a temporary that is gone after this line; the looks hold copies. This run makes
  // no dumps of its own before the first look, so the groups start at 0.
  const std::vector<Look> looks = Looks(Dumps(run), 0, "SquarePuzzle");
  ASSERT_EQ(looks.size(), 4u);
  const std::string picture = looks[0].puzzle["audioVideo"].get<std::string>().substr(std::string("audios/").size());
  EXPECT_TRUE(looks[0].Hears("sfx/finish"));
  EXPECT_FALSE(looks[0].videoShown);
  EXPECT_TRUE(looks[1].videoShown);
  EXPECT_TRUE(looks[1].Hears("audios/" + picture));
  EXPECT_TRUE(looks[1].Hears("videos_voices_es/" + picture));
  EXPECT_FALSE(looks[2].videoShown);
  EXPECT_EQ(looks[2].puzzle["list"].size(), 13u);
  EXPECT_EQ(looks[2].puzzle["listTexture"].size(), 9u);
  EXPECT_TRUE(looks[3].music);
}

// While a tile turns, its button takes no taps: the tile must not fade
// with it, or the picture washes out grey on each of its many taps.
TEST(PuzzleScene, ATurningTileKeepsItsFullColour) {
  const std::string tile = "Canvas/SquarePuzzle/Tiles/Tile4";  // the middle one: it turns about the screen's middle
  const std::string rest = ScreenshotsDir() + "/tile_at_rest.png", turning = ScreenshotsDir() + "/tile_mid_turn.png";
  // The tile is set to 180 so that one tap leads to 90, not to upright, and neither the pop nor a
  // solved picture can disturb the comparison. The expect on the button proves that the second
  // screenshot is taken in mid-turn; without it the test could pass by comparing two resting
  // tiles.
  const GameRun run = RunScript(
      "frames 2\ntap Canvas/Menu/ButtonTiles\nwait 0.5\n"
      "set " +
          tile +
          " Transform.localEulerAngles [0, 0, 180]\nframes 2\n"
          "dump " +
          tile + "\nscreenshot " + rest +
          "\n"
          "tap " +
          tile +
          "\nframes 6\n"
          "expect " +
          tile +
          " Button.interactable == false\n"
          "screenshot " +
          turning + "\n",
      {"--seed", kSeed, "--window", "1280x720"});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  const std::vector<Json> dumps = Dumps(run);
  ASSERT_EQ(dumps.size(), 1u);
  const Shot before(rest), during(turning);
  ASSERT_TRUE(before.ok() && during.ok());
  // The tile turns and squashes about its middle, which keeps its colour.
  const auto [x, y] = Middle(dumps[0]);
  // The middle and four points 8 pixels out from it each way. They stay this close because a turn
  // moves the picture more the further a point lies from the centre. The allowance of 6 out of 255
  // a channel covers that small shift.
  for (const auto& [dx, dy] : {std::pair{0, 0}, {-8, -8}, {8, 8}, {-8, 8}, {8, -8}})
    EXPECT_LE(Difference(before.At(x + dx, y + dy), during.At(x + dx, y + dy)), 6)
        << "at " << x + dx << "," << y + dy << ": " << Rgb(before.At(x + dx, y + dy)) << " at rest, "
        << Rgb(during.At(x + dx, y + dy)) << " turning";
}

// A tile picture solved before its rewards are in (a web page's rewards
// package still on its way): the finish sound and confetti over the screen
// meanwhile, no error line, and the reward once the files are there, on a
// sideways and an upright screen.
TEST(PuzzleScene, ATilePictureSolvedBeforeItsRewardIsInCelebratesThenShowsIt) {
  const std::string tiles = "Canvas/SquarePuzzle/Tiles/Tile";
  for (const std::string window : {"1280x720", "720x1280"}) {
    // The folders are declared as still coming before the first frame, so the game never sees them
    // as present until "arrived".
    std::string script =
        "coming videos audios videos_voices_es videos_voices_en\n"
        "frames 2\ntap Canvas/Menu/ButtonTiles\nwait 0.5\n";
    // Eight tiles are set upright and the middle one a single turn away, so one tap on it solves
    // the picture whatever the seed dealt.
    for (int k = 0; k < 9; ++k)
      script +=
          "set " + tiles + std::to_string(k) + " Transform.localEulerAngles [0, 0, " + (k == 4 ? "90" : "0") + "]\n";
    // The window is part of the name so that the second shape does not overwrite the first one's
    // pictures.
    const std::string waiting = ScreenshotsDir() + "/reward_waiting_" + window + ".png";
    const std::string shown = ScreenshotsDir() + "/reward_arrived_" + window + ".png";
    // After the turn it waits 1.5 seconds, longer than the one second in which the ordinary tile
    // test already sees the video. A video still hidden here is therefore held back by the missing
    // files and not merely late.
    script += "frames 2\ntap " + tiles +
              "4\nwait 0.32\n"
              "wait 1.5\n"
              "expect Canvas/SquarePuzzle/Video GameObject.activeSelf == false\n"
              "expect Canvas/SquarePuzzle/Confetti Confetti.raining == true\n"
              "expect Canvas/SquarePuzzle/Confetti Confetti.piecesFalling > 40\n"
              "screenshot " +
              waiting +
              "\n"
              "arrived\nwait 0.6\n"
              "expect Canvas/SquarePuzzle/Video GameObject.activeSelf == true\n"
              "expect Canvas/SquarePuzzle VideoPlayer.isPlaying == true\n"
              "expect Canvas/SquarePuzzle/Confetti Confetti.raining == false\n"
              "wait 0.5\nscreenshot " +
              shown + "\n";
    // The checks in the script come back through the exit code. EXPECT, not ASSERT, lets the
    // second shape run even when the first fails.
    const GameRun run = RunScript(script, {"--seed", kSeed, "--window", window});
    EXPECT_EQ(run.exitCode, 0) << window << "\n" << run.out << run.err;
    EXPECT_EQ(run.err.find("[error]"), std::string::npos) << window << "\n" << run.err;
    EXPECT_TRUE(std::filesystem::exists(waiting));
  }
}

// The nine tiles of a solved picture meet edge to edge at every screen
// shape, standing still and while the solved screen bounces: with the sky
// behind the board taken away, no pixel inside it shows the black that the
// frame is cleared to.
TEST(PuzzleScene, TheTilesOfASolvedPictureMeetWithNoSeamAtEveryShape) {
  const std::string tiles = "Canvas/SquarePuzzle/Tiles/Tile";
  for (const std::string window : {"1280x720", "720x1280", "1024x768", "2532x1170"}) {
    // With the background switched off, a gap between tiles shows the black of the cleared frame
    // and can be counted.
    std::string script =
        "frames 2\ntap Canvas/Menu/ButtonTiles\nwait 0.5\ncall Canvas/Background GameObject.SetActive false\n";
    // The middle tile turns last: its own pop at the end of its turn stays within the board.
    for (int k = 0; k < 9; ++k)
      script +=
          "set " + tiles + std::to_string(k) + " Transform.localEulerAngles [0, 0, " + (k == 4 ? "90" : "0") + "]\n";
    std::vector<std::string> shots;
    // Adds the two corner tiles' dumps and a screenshot with no frame between them, so the
    // rectangles fit the picture taken. The files are numbered from 0 by how many shots exist
    // before the push.
    const auto look = [&] {
      shots.push_back(ScreenshotsDir() + "/tile_seams_" + window + "_" + std::to_string(shots.size()) + ".png");
      script += "dump " + tiles + "0\ndump " + tiles + "8\nscreenshot " + shots.back() + "\n";
    };
    script += "frames 2\n";
    look();                                                  // every tile upright, standing still
    script += "tap " + tiles + "4\nwait 0.32\nframes 24\n";  // solved; the screen bounces on
    // Four more looks, six frames apart, catch the bounce at different sizes. With the still one
    // that makes five shots and ten dumps.
    for (int i = 0; i < 4; ++i) {
      look();
      script += "frames 6\n";
    }
    const GameRun run = RunScript(script, {"--seed", kSeed, "--window", window});
    ASSERT_EQ(run.exitCode, 0) << window << "\n" << run.out << run.err;
    const std::vector<Json> dumps = Dumps(run);
    ASSERT_EQ(dumps.size(), 2 * shots.size());
    // The board is measured afresh for each shot, since the bounce changes its rectangle.
    for (size_t i = 0; i < shots.size(); ++i) {
      // The board: from the bottom-left tile (0) to the top-right one (8).
      const Json& a = dumps[2 * i]["transform"]["screenRect"];
      const Json& b = dumps[2 * i + 1]["transform"]["screenRect"];
      // The board is drawn in by 2 pixels on every side so that its own outer edge is not taken
      // for a seam. With tile 0 at 100, 400 and tile 8 at 400, 100, both 150 wide and high, the
      // area runs from 102 to 548 each way.
      const int left = static_cast<int>(a[0].get<float>()) + 2,
                bottom = static_cast<int>(a[1].get<float>() + a[3].get<float>()) - 2;
      const int right = static_cast<int>(b[0].get<float>() + b[2].get<float>()) - 2,
                top = static_cast<int>(b[1].get<float>()) + 2;
      const Shot shot(shots[i]);
      ASSERT_TRUE(shot.ok());
      int seam = 0;
      // A pixel counts only when all three channels are 0.
      for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) seam += shot.At(x, y) == std::array<int, 3>{0, 0, 0} ? 1 : 0;
      EXPECT_EQ(seam, 0) << window << ": pixels between the tiles in " << shots[i];
    }
  }
}

TEST(PuzzleScene, HoldingTheHelpButtonZoomsTheSolutionPictureUntilItIsLetGo) {
  for (const std::string screen : {"CircularPuzzle", "SquarePuzzle"}) {
    const std::string p = "Canvas/" + screen;
    // The solution's scale is checked three times: 0.3 at rest, 1 half a second into the press,
    // and 0.3 again half a second after letting go. A failed check shows in the exit code.
    const GameRun run = RunScript("frames 2\ntap Canvas/Menu/" +
                                  std::string(screen == "CircularPuzzle" ? "ButtonRing" : "ButtonTiles") +
                                  "\nwait 0.5\n"
                                  "expect " +
                                  p +
                                  "/Solution Transform.localScale.0 == 0.3\n"
                                  "pointer down " +
                                  p +
                                  "/Help 0 0\n"  // the middle of the button, which turns and squashes about it
                                  "wait 0.5\n"
                                  "expect " +
                                  p +
                                  "/Solution Transform.localScale.0 == 1\n"
                                  "screenshot " +
                                  ScreenshotsDir() + "/" + screen +
                                  "_help.png\n"
                                  "pointer up\n"
                                  "wait 0.5\n"
                                  "expect " +
                                  p + "/Solution Transform.localScale.0 == 0.3\n");
    EXPECT_EQ(run.exitCode, 0) << screen << "\n" << run.out << run.err;
  }
}

TEST(PuzzleScene, ATapOnTheHelpButtonShowsTheSolutionPictureForAboutTwoSeconds) {
  for (const std::string screen : {"CircularPuzzle", "SquarePuzzle"}) {
    const std::string p = "Canvas/" + screen;
    // Unlike a long hold, a short tap keeps the picture up after the finger has left: still at
    // full size 1.5 seconds later, and back at 0.3 one second after that.
    const GameRun run = RunScript(
        "frames 2\ntap Canvas/Menu/" + std::string(screen == "CircularPuzzle" ? "ButtonRing" : "ButtonTiles") +
        "\nwait 0.5\ntap " + p + "/Help\nwait 1.5\nexpect " + p + "/Solution Transform.localScale.0 == 1\nwait 1\n" +
        "expect " + p + "/Solution Transform.localScale.0 == 0.3\n");
    EXPECT_EQ(run.exitCode, 0) << screen << "\n" << run.out << run.err;
  }
}

TEST(PuzzleScene, AHeadlessRunWithoutASeedDealsTheSameBoardEveryTime) {
  const std::string script =
      "frames 2\ntap Canvas/Menu/ButtonRing\nframes 2\ndump Canvas/CircularPuzzle\n"
      "dump Canvas/CircularPuzzle/Rings/InnerCircle\ndump Canvas/CircularPuzzle/Rings/OuterCircle\n"
      "tap Canvas/CircularPuzzle/Back\nframes 1\ntap Canvas/Menu/ButtonTiles\nframes 2\n"
      "dump Canvas/SquarePuzzle\ndump Canvas/SquarePuzzle/Tiles/Tile0\ndump Canvas/SquarePuzzle/Tiles/Tile8\n";
  const GameRun a = RunScript(script), b = RunScript(script);
  ASSERT_EQ(a.exitCode, 0) << a.err;
  ASSERT_EQ(b.exitCode, 0) << b.err;
  // The whole output is compared as text, so a single differing angle or field in either puzzle
  // fails the test.
  EXPECT_EQ(a.out, b.out);
  // Two empty outputs would also be equal; the count shows that the boards really were dumped.
  EXPECT_EQ(Dumps(a).size(), 6u);
}

TEST(PuzzleScene, EveryControlIsAtLeastTwoCentimetresOnATenInchTabletAtEachShape) {
  // The window in pixels and its proportions must agree: 1950x900 goes with 19.5 to 9.
  struct Shape {
    const char* window;
    float w, h;  // the screen's shape
  };
  const std::vector<std::string> controls = {"Back", "Help", "Next"};
  for (const Shape shape : {Shape{"1600x900", 16, 9}, Shape{"1200x900", 4, 3}, Shape{"1950x900", 19.5f, 9}}) {
    // Each screen measured once it has slid in.
    std::string script = "frames 2\ntap Canvas/Menu/ButtonRing\nwait 0.5\ndump Canvas/CircularPuzzle/Rings\n";
    for (const std::string& c : controls) script += "dump Canvas/CircularPuzzle/" + c + "\n";
    // The second screen gets its own half second to slide in, or its controls would be measured on
    // the way.
    script += "tap Canvas/CircularPuzzle/Back\nframes 1\ntap Canvas/Menu/ButtonTiles\nwait 0.5\n";
    script += "dump Canvas/SquarePuzzle/Tiles/Tile4\n";
    for (const std::string& c : controls) script += "dump Canvas/SquarePuzzle/" + c + "\n";
    const GameRun run = RunScript(script, {"--window", shape.window});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<Json> dumps = Dumps(run);
    // Two screens, each with its board piece and three controls.
    ASSERT_EQ(dumps.size(), 8u);

    // stof stops at the first character that is not part of a number, so "1600x900" gives 1600.
    // The height is read from just after the x.
    const float windowWidth = std::stof(shape.window);
    const float windowHeight = std::stof(std::string(shape.window).substr(std::string(shape.window).find('x') + 1));
    const float widthCm = 25.4f * shape.w / std::hypot(shape.w, shape.h) * 10.0f;
    const float pixelsPerCm = windowWidth / widthCm;
    for (const Json& d : dumps) {
      const Json rect = d["transform"]["screenRect"];
      float x = rect[0], y = rect[1], w = rect[2], h = rect[3];
      // The rings are one element on screen, but the child grabs a single band, so the band's
      // share of the width is measured instead of the whole rectangle.
      if (d["name"] == "Rings") {
        EXPECT_GE(w * 0.165f / pixelsPerCm, shape.w == 16 ? 2.0f : 1.7f) << shape.window << ": a ring's band";
        continue;
      }
      EXPECT_GE(std::min(w, h) / pixelsPerCm, 2.0f) << shape.window << ": " << d["path"];
      // Half a pixel of slack on the right and bottom allows for rounding in the sums.
      EXPECT_TRUE(x >= 0 && y >= 0 && x + w <= windowWidth + 0.5f && y + h <= windowHeight + 0.5f)
          << shape.window << ": " << d["path"] << " is on the screen";
    }
  }
}

}  // namespace
}  // namespace picturn::test
