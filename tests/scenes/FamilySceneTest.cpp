// A family photo played on the game's own scene, headless, from a data
// folder the run is given: as the tile puzzle (solved through taps, then
// celebrated with the game's line) and as rings, on a sideways and an
// upright screen. The screenshots are for looking at.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/family/FamilyPictures.h"
#include "support/RunGame.h"

namespace picturn::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// A photo-like picture: a sky over a meadow with a sun, so that every tile
// and ring shows which way up it is.
fs::path FamilyFolder() {
  const fs::path folder = TempDir("family-scene");
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_RGBA32);
  EXPECT_NE(s, nullptr);
  for (int y = 0; y < 256; ++y) {
    // The pitch counts bytes and may be wider than 256 pixels of 4 bytes, so the row is found
    // through a byte pointer before the cast to whole pixels.
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < 256; ++x) {
      const int dx = x - 80, dy = y - 70;
      uint32_t r = 90 + y / 4, g = 160 + y / 5, b = 235;
      // The meadow starts below the sun, whose lowest row is 99, so the two never overlap and the
      // order of these tests does not matter.
      if (y > 170) r = 60 + x / 8, g = 170 - (y - 170) / 2, b = 60;
      if (dx * dx + dy * dy < 30 * 30) r = 250, g = 210, b = 40;
      // RGBA32 names the order of the bytes in memory, so on a little-endian machine red is the
      // lowest byte and alpha the highest. The shades above stay under 256 (the sky's green ends
      // at 160 + 51 = 211), so none spills into its neighbour.
      row[x] = 0xff000000u | (b << 16) | (g << 8) | r;
    }
  }
  const fs::path photo = folder / "photo.png";
  EXPECT_EQ(IMG_SavePNG(s, photo.c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(s);
  FamilyPictures pictures(folder / "family");
  EXPECT_TRUE(pictures.Add(photo).ok());
  // The unnamed stream closes at the end of the statement, so the file is complete before a run
  // reads it.
  std::ofstream(folder / "prefs.json") << R"({"picture_source": "family"})";
  return folder;
}

// Keeps the order of the script's dump commands, so entry k of a probe is tile k; output lines
// that are not JSON objects are skipped.
std::vector<Json> Dumps(const GameRun& run) {
  std::vector<Json> out;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line.front() == '{') out.push_back(Json::parse(line));
  return out;
}

TEST(FamilyScene, AFamilyPhotoPlaysAsTilesAndRingsAndIsCelebratedAtBothShapes) {
  const fs::path folder = FamilyFolder();
  const std::string tiles = "Canvas/SquarePuzzle/Tiles/Tile";
  for (const std::string shape : {"1280x720", "720x1280"}) {
    SCOPED_TRACE(shape);
    const std::vector<std::string> args = {"--seed", "4242",          "--window", shape,
                                           "--data", folder.string(), "--prefs",  (folder / "prefs.json").string()};
    // Both runs begin with these same steps and the same seed, so the tiles the first one reads
    // lie the same way in the second.
    const std::string open = "frames 2\ntap Canvas/Menu/ButtonTiles\nwait 0.5\n";
    std::string probe = open;
    for (int k = 0; k < 9; ++k) probe += "dump " + tiles + std::to_string(k) + "\n";
    const GameRun first = RunScript(probe, args);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::vector<Json> board = Dumps(first);
    ASSERT_EQ(board.size(), 9u);

    std::string s = open + "screenshot " + ScreenshotsDir() + "/family_tiles_" + shape + ".png\n";
    for (int k = 0; k < 9; ++k) {
      // One tap is counted for each 90 degrees of the tile's angle: 270 gives 3. The rounding
      // absorbs float error, and the wrap below turns a negative count into taps, so -90 gives -1
      // and then 3, while 360 gives none.
      const int taps = static_cast<int>(std::lround(board[k]["transform"]["worldAngle"].get<float>() / 90.0f));
      for (int t = 0; t < (taps % 4 + 4) % 4; ++t) s += "tap " + tiles + std::to_string(k) + "\nwait 0.32\n";
    }
    s += "wait 1.6\nexpect Canvas/SquarePuzzle/Celebration DrawnCelebration.celebrating == true\n";
    s += "expect Canvas/SquarePuzzle/Video GameObject.activeSelf == false\n";
    s += "screenshot " + ScreenshotsDir() + "/family_celebration_" + shape + ".png\n";
    // Next ends the celebration first, then Back returns to the menu, where the ring button can be
    // tapped.
    s += "tap Canvas/SquarePuzzle/Next\nframes 2\n";
    s += "expect Canvas/SquarePuzzle/Celebration DrawnCelebration.celebrating == false\n";
    s += "tap Canvas/SquarePuzzle/Back\nwait 0.5\ntap Canvas/Menu/ButtonRing\nwait 0.5\n";
    s += "screenshot " + ScreenshotsDir() + "/family_rings_" + shape + ".png\n";
    const GameRun run = RunScript(s, args);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.err.find("[error]"), std::string::npos) << run.err;
    for (const char* shot : {"family_tiles_", "family_celebration_", "family_rings_"})
      EXPECT_TRUE(fs::is_regular_file(ScreenshotsDir() + "/" + shot + shape + ".png")) << shot;
  }
}

}  // namespace
}  // namespace picturn::test
