// Long runs of the game playing by itself: ten minutes of game time with
// nothing going wrong, and a minute with each kind of media broken.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunGame.h"

#ifndef PICTURN_SOAK_FRAMES
#define PICTURN_SOAK_FRAMES 0
#endif

namespace picturn::test {
namespace {

namespace fs = std::filesystem;

// What the sanitizers print when they find something.
bool SanitizerReport(const std::string& err) {
  return err.find("AddressSanitizer") != std::string::npos || err.find("LeakSanitizer") != std::string::npos ||
         err.find("runtime error:") != std::string::npos;
}

std::vector<std::string> ErrorLines(const std::string& err) {
  std::vector<std::string> lines;
  std::istringstream in(err);
  for (std::string line; std::getline(in, line);)
    if (line.find("[error]") != std::string::npos) lines.push_back(line);
  return lines;
}

// The end-of-run line's count of one kind of action, -1 when absent.
int Count(const std::string& out, const std::string& what) {
  std::smatch m;
  if (!std::regex_search(out, m, std::regex("(\\d+) " + what))) return -1;
  return std::stoi(m[1]);
}

struct Sample {
  long frame = 0, rssKb = 0, tileTextures = 0, boardTiles = 0, heapKb = 0, cached = 0, boardSize = 0;
};

std::vector<Sample> ReadSamples(const std::string& file) {
  std::vector<Sample> samples;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    Sample s;
    if (std::sscanf(line.c_str(),
                    "frame %ld rss_kb %ld tile_textures %ld board_tiles %ld heap_kb %ld cached %ld board_size %ld",
                    &s.frame, &s.rssKb, &s.tileTextures, &s.boardTiles, &s.heapKb, &s.cached, &s.boardSize) == 7)
      samples.push_back(s);
  }
  return samples;
}

TEST(AutoplaySoak, TenMinutesLeaveNoReportNoErrorNoStrayTilesAndFlatMemory) {
  if (PICTURN_SOAK_FRAMES == 0) GTEST_SKIP() << "the ten-minute soak runs in the sanitizer build";
  if (const char* soak = std::getenv("PICTURN_SOAK"); soak && std::string(soak) == "0")
    GTEST_SKIP() << "PICTURN_SOAK=0 skips the ten-minute soak";
  const std::string dir = TempDir("soak");
  const std::string samplesFile = dir + "/samples.txt";
  // The sanitizer keeps freed memory aside to catch late uses, by default
  // up to 256 MB filled over minutes, which would read as growth: a small
  // fixed quarantine leaves the game's own memory to be seen. Its allocator
  // also keeps freed pages resident unless told to hand them back now and
  // then, which reads as growth too while the heap in use stays flat.
  RunOptions options;
  const char* asan = std::getenv("ASAN_OPTIONS");
  options.env = {{"ASAN_OPTIONS", std::string(asan ? asan : "") + (asan && *asan ? ":" : "") +
                                      "quarantine_size_mb=16:allocator_release_to_os_interval_ms=1000"}};
  // A small window: the soak is about memory and what the game does over
  // time, not about drawing, which costs most of its time at full size.
  const GameRun run = RunGame({"--headless", "--autoplay", "--frames", std::to_string(PICTURN_SOAK_FRAMES), "--window",
                               "320x180", "--memory-samples", samplesFile},
                              options);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_FALSE(SanitizerReport(run.err)) << run.err;
  EXPECT_EQ(ErrorLines(run.err), std::vector<std::string>{});

  // It played: both puzzles, pictures solved, the menu, the language and the album.
  EXPECT_GE(Count(run.out, "puzzle screens opened"), 4) << run.out.substr(run.out.rfind("autoplay:"));
  EXPECT_GE(Count(run.out, "pictures solved"), 4);
  EXPECT_GE(Count(run.out, "language switches"), 1);
  EXPECT_GE(Count(run.out, "returns to the menu"), 2);
  EXPECT_GE(Count(run.out, "album visits"), 1);
  EXPECT_GE(Count(run.out, "stickers replayed"), 1);

  const std::vector<Sample> samples = ReadSamples(samplesFile);
  ASSERT_GE(samples.size(), size_t(PICTURN_SOAK_FRAMES / 600 - 1));
  // The board holds the tiles of its level, nine on the game's own board;
  // the next picture's may be cut ahead. The run plays every level.
  EXPECT_GE(Count(run.out, "level changes"), 4);
  long mostOnBoard = 0, mostAlive = 0, largestBoard = 0;
  for (const Sample& s : samples) {
    EXPECT_LE(s.boardTiles, s.boardSize) << "frame " << s.frame;
    EXPECT_LE(s.tileTextures, 2 * s.boardSize) << "frame " << s.frame;
    mostOnBoard = std::max(mostOnBoard, s.boardTiles);
    mostAlive = std::max(mostAlive, s.tileTextures);
    largestBoard = std::max(largestBoard, s.boardSize);
  }
  EXPECT_LE(mostOnBoard, 16);
  EXPECT_LE(mostAlive, 32);
  EXPECT_EQ(largestBoard, 16);

  // After the first minute memory does not grow by more than 5 %: the
  // resident memory, and the memory the game's allocations hold, which tells
  // a leak from memory the allocator keeps aside. Both rise for a while with
  // what is playing (a reward's video decoding), so what must not rise is
  // their floor, the least of the last minute against the first minute's.
  // The whole range and the resource cache's size are printed beside them.
  struct Range {
    const char* what;
    long Sample::*field;
    long base = 0, low = 0, high = 0, lastMinuteLow = 0;
  };
  Range ranges[] = {{"resident memory", &Sample::rssKb}, {"heap in use", &Sample::heapKb}};
  long cachedThen = -1, cachedMost = 0;
  const long lastMinute = samples.back().frame - 3600;
  for (const Sample& s : samples) {
    if (s.frame < 3600) continue;
    for (Range& r : ranges) {
      const long v = s.*r.field;
      if (r.base == 0) r.base = r.low = r.high = v;
      r.low = std::min(r.low, v);
      r.high = std::max(r.high, v);
      if (s.frame > lastMinute) r.lastMinuteLow = r.lastMinuteLow ? std::min(r.lastMinuteLow, v) : v;
    }
    if (cachedThen < 0) cachedThen = s.cached;
    cachedMost = std::max(cachedMost, s.cached);
  }
  for (const Range& r : ranges) {
    ASSERT_GT(r.base, 0) << r.what;
    std::printf(
        "%s after the first minute: %ld kB, then from %ld to %ld kB (%+.1f %% .. %+.1f %%), "
        "least in the last minute %ld kB (%+.1f %%)\n",
        r.what, r.base, r.low, r.high, 100.0 * double(r.low - r.base) / double(r.base),
        100.0 * double(r.high - r.base) / double(r.base), r.lastMinuteLow,
        100.0 * double(r.lastMinuteLow - r.base) / double(r.base));
  }
  for (const Range& r : ranges) EXPECT_LE(double(r.lastMinuteLow), 1.05 * double(r.base)) << r.what << " grows";
  std::printf(
      "over %zu samples: at most %ld tile textures alive, %ld on the board; %ld assets cached after the first "
      "minute, at most %ld\n",
      samples.size(), mostAlive, mostOnBoard, cachedThen, cachedMost);
  std::fflush(stdout);
  fs::remove_all(dir);
}

// ---- broken content

enum class Break { Garbage, CutShort, Removed };

// Breaks one file: random-looking bytes, the first 200 bytes only, or gone.
void BreakFile(const fs::path& file, Break how) {
  switch (how) {
    case Break::Garbage: {
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      uint32_t x = 2463534242u;
      for (int i = 0; i < 4096; ++i) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        out.put(static_cast<char>(x & 0xFF));
      }
      break;
    }
    case Break::CutShort: fs::resize_file(file, std::min<std::uintmax_t>(fs::file_size(file), 200)); break;
    case Break::Removed: fs::remove(file); break;
  }
}

struct BrokenKind {
  const char* kind;
  const char* folder;  // inside resources/
  const char* extension;
  // Every broken file must be logged (the music, loaded at start); otherwise
  // only those the minute of play reached.
  bool allLoaded;
};

TEST(AutoplayBrokenContent, EachKindOfMediaBrokenStillPlaysAndLogsEachBadFileOnce) {
  const BrokenKind kinds[] = {
      {"pictures", "puzzles", ".png", false},    {"videos", "videos", ".webm", false},
      {"video sounds", "audios", ".ogg", false}, {"voices", "videos_voices_es", ".ogg", false},
      {"menu clips", "menu", ".ogg", false},     {"music", "music", ".ogg", true},
      {"translations", "text", ".txt", false},
  };
  const fs::path source = fs::path(PICTURN_SOURCE_DIR) / "assets";
  for (const BrokenKind& k : kinds) {
    SCOPED_TRACE(k.kind);
    const fs::path assets = TempDir(std::string("broken-") + k.folder);
    fs::copy(source / "scenes", assets / "scenes", fs::copy_options::recursive);
    fs::copy(source / "resources", assets / "resources", fs::copy_options::recursive);

    // Each file of the kind, broken in turn one of the three ways.
    std::vector<std::string> broken;  // asset paths, as the log names them
    int n = 0;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(assets / "resources" / k.folder))
      if (e.path().extension() == k.extension) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    for (const fs::path& f : files) {
      BreakFile(f, static_cast<Break>(n++ % 3));
      broken.push_back(std::string(k.folder) + "/" + f.stem().string());
    }

    const GameRun run =
        RunGame({"--headless", "--autoplay", "--frames", "3600", "--window", "640x360", "--assets", assets.string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_FALSE(SanitizerReport(run.err)) << run.err;

    // Each bad file by its path, in the loader's line, at most once; all of
    // them when the game loads them all. (A puzzle adds a line of its own
    // for a picture it skips; the puzzle tests count that one.)
    int logged = 0;
    for (const std::string& path : broken) {
      const std::string quoted = "[error] asset \"" + path + "\"";
      int lines = 0;
      for (const std::string& line : ErrorLines(run.err)) lines += line.find(quoted) != std::string::npos;
      EXPECT_LE(lines, 1) << path << " logged " << lines << " times:\n" << run.err;
      if (k.allLoaded) {
        EXPECT_EQ(lines, 1) << path << " is not logged:\n" << run.err;
      }
      logged += lines;
    }
    if (std::string(k.folder) != "text") {
      EXPECT_GE(logged, 1) << run.err;
    }

    // Still playable: it reached a puzzle and came back to the menu.
    EXPECT_GE(Count(run.out, "puzzle screens opened"), 1) << run.out;
    EXPECT_GE(Count(run.out, "returns to the menu"), 1) << run.out;
    fs::remove_all(assets);
  }
}

}  // namespace
}  // namespace picturn::test
