// The album of the real main scene, headless: the book on the menu opens it
// with its line and hushes the welcome, a picture solved in one run is a
// sticker in the next, and its reward plays again from the album.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/RunGame.h"

namespace picturn::test {
namespace {

using Json = nlohmann::json;

// Keeps the order in which the script printed its dumps, so a test may index them by position.
// Only lines that begin with a brace are parsed; other output is passed over. Each dump must stand
// on one line, or the parse throws and fails the test.
std::vector<Json> Dumps(const GameRun& run) {
  std::vector<Json> out;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line.front() == '{') out.push_back(Json::parse(line));
  return out;
}

// The result refers into `dump`, which must outlive it. A missing type records a failure without
// stopping the test, and the static null gives the reference something to bind to.
const Json& Component(const Json& dump, const std::string& type) {
  for (const Json& c : dump["components"])
    if (c["type"] == type) return c;
  static const Json none;
  ADD_FAILURE() << dump["path"] << " has no " << type;
  return none;
}

// What the five sound channels are playing, by clip.
std::vector<std::string> Playing(const std::vector<Json>& dumps) {
  std::vector<std::string> clips;
  for (const Json& d : dumps)
    if (d["path"].get<std::string>().rfind("Sound/Channel", 0) == 0) {
      const Json& source = Component(d, "AudioSource");
      // The clip is read only from a playing source, since `get` throws on a value that is not a
      // string.
      if (source["isPlaying"] == true) clips.push_back(source["clip"].get<std::string>());
    }
  return clips;
}

// Each command ends in a newline, so the block can be glued between other commands. Playing picks
// its five dumps out by path.
const char* kChannels =
    "dump Sound/Channel1\ndump Sound/Channel2\ndump Sound/Channel3\ndump Sound/Channel4\n"
    "dump Sound/Channel5\n";

bool Has(const std::vector<std::string>& clips, const std::string& clip) {
  return std::find(clips.begin(), clips.end(), clip) != clips.end();
}

TEST(AlbumScene, TheBookOpensTheAlbumWithItsLineAndTheWayBackLeadsToTheMenu) {
  const GameRun run = RunScript(std::string("frames 10\ntap Canvas/Menu/Book\nframes 5\n") + kChannels +
                                    "expect Canvas/Menu GameObject.activeSelf == false\n"
                                    "expect Canvas/Album GameObject.activeSelf == true\n"
                                    "wait 1\ntap Canvas/Album/Back\nframes 5\n"
                                    "expect Canvas/Album GameObject.activeSelf == false\n"
                                    "expect Canvas/Menu GameObject.activeSelf == true\n",
                                {"--seed", "4242"});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  // Checked apart from the exit code, because the game can report a problem and still exit with
  // zero.
  EXPECT_EQ(run.err.find("[error]"), std::string::npos) << run.err;
  const std::vector<std::string> playing = Playing(Dumps(run));
  EXPECT_TRUE(Has(playing, "menu/album_es"));
  EXPECT_FALSE(Has(playing, "menu/welcome_es")) << "the welcome gives way to the album's line";
}

TEST(AlbumScene, APictureSolvedInOneRunIsAStickerInTheNextThatPlaysItsRewardAgain) {
  const std::string prefs = TempDir("album-scene") + "/prefs.json";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // game reads it. The language set here is why the reward's voice is later looked for under
  // `videos_voices_en`.
  std::ofstream(prefs) << R"({"language": "en"})";

  // The first run: a ring picture solved.
  GameRun run = RunScript(
      "frames 2\ntap Canvas/Menu/ButtonRing\nframes 30\ncall Canvas/CircularPuzzle CircularPuzzle.ActivityEnded\n"
      "frames 5\n",
      {"--seed", "4242", "--prefs", prefs});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  const Json stored = Json::parse(ReadFile(prefs));
  // Stops the test here if the key is missing: `stored` is const, and indexing a const object
  // needs a key that exists.
  ASSERT_TRUE(stored.contains("album")) << stored.dump();
  EXPECT_EQ(stored["language"], "en");
  const int n = std::stoi(stored["album"].get<std::string>());
  ASSERT_GE(n, 16);
  ASSERT_LE(n, 30);
  // The number drawn in the first run ties all later checks together: 17 would mean Sticker17, the
  // texture `album/sticker_17` and the clips `audios/17` and `videos_voices_en/17`.
  const std::string sticker = "Canvas/Album/Stickers/Sticker" + std::to_string(n);

  // The next run: the album holds it, on the ring puzzle's page, and a tap
  // plays its reward again.
  run = RunScript(
      "frames 2\ntap Canvas/Menu/Book\nframes 40\ndump Canvas/Album\ntap Canvas/Album/Next\nframes 10\n"
      "dump " +
          sticker + "\ntap " + sticker +
          "\nwait 1\n"
          "expect Canvas/Album/Video GameObject.activeSelf == true\n"
          "expect Canvas/Album VideoPlayer.isPlaying == true\n" +
          kChannels,
      {"--seed", "4242", "--prefs", prefs});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_EQ(run.err.find("[error]"), std::string::npos) << run.err;
  const std::vector<Json> dumps = Dumps(run);
  // The script dumps the album first and the sticker second, ahead of the channels; the two
  // indexes below rest on that order.
  ASSERT_GE(dumps.size(), 2u);
  EXPECT_EQ(Component(dumps[0], "Album")["stickers"], Json::array({n}));
  EXPECT_EQ(Component(dumps[1], "Image")["sprite"]["texture"], "album/sticker_" + std::to_string(n));
  const std::vector<std::string> playing = Playing(dumps);
  EXPECT_TRUE(Has(playing, "audios/" + std::to_string(n)));
  EXPECT_TRUE(Has(playing, "videos_voices_en/" + std::to_string(n)));
}

}  // namespace
}  // namespace picturn::test
