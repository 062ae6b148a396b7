// The family's pictures in both puzzles' cycles, by the "picture_source"
// preference, and their reward: the drawn celebration with the parent's
// line or the game's, on a data folder holding two family pictures.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/PuzzleFixtures.h"
#include "game/family/FamilyPictures.h"
#include "game/puzzles/PictureMedia.h"
#include "support/RunGame.h"

namespace picturn::test {
namespace {

namespace fs = std::filesystem;

// A 64 x 64 photo in two colours, made into a family picture.
void AddPhoto(FamilyPictures& pictures, const fs::path& scratch, uint32_t colour) {
  // RGBA32 fixes the order of the bytes, not of the number: on a little-endian machine 0xff2020e0
  // is stored as e0, 20, 20, ff, which is an opaque red.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(s, nullptr);
  for (int y = 0; y < 64; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
    // The comparison is true in the top left and bottom right quarters, which get the colour; the
    // other two are nearly white.
    for (int x = 0; x < 64; ++x) row[x] = (x < 32) == (y < 32) ? colour : 0xfff0f0f0u;
  }
  const fs::path file = scratch / "photo.png";
  ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(s);
  // A failed ASSERT returns from this helper alone, so the caller carries on with the failure
  // recorded.
  ASSERT_TRUE(pictures.Add(file).ok());
}

// A short 16-bit mono WAV: a parent's recorded line.
void WriteWav(const fs::path& file) {
  const uint32_t rate = 22050, samples = rate / 2;
  std::string d;
  const auto u32 = [&](uint32_t v) {
    // WAV numbers are little-endian, so the lowest byte goes first whatever the machine's own
    // order.
    for (int i = 0; i < 4; ++i) d += char((v >> (8 * i)) & 0xff);
  };
  const auto u16 = [&](uint16_t v) { d += char(v & 0xff), d += char(v >> 8); };
  d += "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for
  // the data header make 36. Half a second is 11025 samples, so 22050 is added, giving 22086.
  u32(36 + samples * 2);
  d += "WAVEfmt ";
  // A 16-byte format chunk: PCM, one channel, the rate, bytes a second (44100), bytes a sample
  // frame (2) and bits a sample (16).
  u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
  d += "data";
  u32(samples * 2);
  for (uint32_t i = 0; i < samples; ++i) u16(uint16_t(int16_t(8000 * std::sin(i * 0.06))));
  std::ofstream(file, std::ios::binary).write(d.data(), std::streamsize(d.size()));
}

// A data folder with two family pictures, "1" and "2".
struct FamilyData {
  FamilyData() {
    // The counter gives each instance its own folder, so a test that spoils or adds files can't
    // disturb the next one.
    static int count = 0;
    folder = TempDir("family-play" + std::to_string(++count));
    // This store lives just for the constructor. The puzzles made later open the same folder and
    // find the pictures on disk.
    FamilyPictures pictures(folder / "family");
    AddPhoto(pictures, folder, 0xff2020e0u);
    AddPhoto(pictures, folder, 0xffe02020u);
  }
  fs::path picture(const std::string& id) const { return folder / "family" / (id + ".png"); }
  // A recorded line sits beside its picture under the same number, 1.wav for 1.png.
  fs::path line(const std::string& id) const { return folder / "family" / (id + ".wav"); }
  fs::path folder;
};

using MakePuzzle = std::function<std::unique_ptr<PuzzleWorld>(const PuzzleOptions&)>;
// Factories instead of ready puzzles, because the tests need a fresh one for every set of options.
const std::pair<const char*, MakePuzzle> kPuzzles[] = {
    {"tiles", [](const PuzzleOptions& o) { return std::make_unique<TilePuzzle>(o); }},
    {"rings", [](const PuzzleOptions& o) { return std::make_unique<RingPuzzle>(o); }},
};

// The numbers a screen deals over `count` pictures, the first included.
std::vector<int32_t> Dealt(PuzzleWorld& p, int count) {
  // The picture on screen counts as the first, so there is one press fewer than pictures, and the
  // puzzle is left showing the last number returned.
  std::vector<int32_t> numbers = {p.flow().pictureNumber()};
  for (int i = 1; i < count; ++i) {
    p.flow().PressNextImage();
    numbers.push_back(p.flow().pictureNumber());
  }
  return numbers;
}

int WarningsMentioning(PuzzleWorld& p, const std::string& text) {
  const auto& lines = p.world().log().WarningLines();
  return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                        [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

TEST(FamilyPlay, TheGamesPicturesAloneDealTheSameAsWithNoFamilyAtAll) {
  const FamilyData data;
  for (const auto& [name, make] : kPuzzles) {
    SCOPED_TRACE(name);
    const auto plain = make({});
    plain->Open();
    // The reference run has no data folder at all, so any difference below would come from the
    // family pictures being there.
    const std::vector<int32_t> expected = Dealt(*plain, 20);
    for (const char* source : {"", "game"}) {
      SCOPED_TRACE(std::string("source \"") + source + "\"");
      PuzzleOptions o;
      o.dataFolder = data.folder;
      o.pictureSource = source;
      const auto p = make(o);
      p->Open();
      EXPECT_EQ(Dealt(*p, 20), expected) << "the same seed, the same pictures";
      EXPECT_TRUE(p->Errors().empty());
    }
  }
}

TEST(FamilyPlay, BothDealsTheFamilysPicturesAmongTheGamesAndFamilyDealsThemAlone) {
  const FamilyData data;
  const int32_t one = PictureMedia::kFamilyFirst + 1, two = PictureMedia::kFamilyFirst + 2;
  for (const auto& [name, make] : kPuzzles) {
    SCOPED_TRACE(name);
    PuzzleOptions o;
    o.dataFolder = data.folder;
    o.pictureSource = "both";
    const auto both = make(o);
    both->Open();
    // Two whole cycles of seventeen: each picture once a cycle.
    std::vector<int32_t> dealt = Dealt(*both, 34);
    for (int cycle = 0; cycle < 2; ++cycle) {
      std::vector<int32_t> c(dealt.begin() + 17 * cycle, dealt.begin() + 17 * (cycle + 1));
      // std::unique finds equal neighbours only, so the copy is sorted first; the dealt order is
      // still needed below.
      std::sort(c.begin(), c.end());
      EXPECT_EQ(std::unique(c.begin(), c.end()), c.end()) << "cycle " << cycle;
      EXPECT_EQ(std::count(c.begin(), c.end(), one), 1);
      EXPECT_EQ(std::count(c.begin(), c.end(), two), 1);
    }
    EXPECT_NE(std::find(dealt.begin(), dealt.begin() + 17, one), dealt.begin() + 16) << "shuffled in, not dealt last";
    EXPECT_TRUE(both->Errors().empty());

    o.pictureSource = "family";
    const auto family = make(o);
    family->Open();
    // Six deals from two pictures go round more than once, so the game's own must stay out when a
    // cycle starts again too.
    for (const int32_t n : Dealt(*family, 6)) EXPECT_TRUE(n == one || n == two) << n;
    ASSERT_NE(family->flow().picture(), nullptr);
    // The loaded picture has the size the store writes, not the 64 pixels of the photo it was made
    // from.
    EXPECT_EQ(family->flow().picture()->width(), FamilyPictures::kPictureSize);
    EXPECT_TRUE(family->Errors().empty());
  }
}

TEST(FamilyPlay, FamilyWithNoneKeptPlaysTheGamesPicturesWithOneWarning) {
  for (const auto& [name, make] : kPuzzles) {
    SCOPED_TRACE(name);
    PuzzleOptions o;
    o.dataFolder = TempDir(std::string("family-none-") + name);
    o.pictureSource = "family";
    const auto p = make(o);
    p->Open();
    // Taken before leaving, so the numbers checked below belong to the first opening.
    const std::vector<int32_t> first = Dealt(*p, 3);
    p->Leave();
    // The second opening meets the empty store again, yet the count below must still be one
    // warning for both.
    p->Open();
    for (const int32_t n : first) EXPECT_FALSE(PictureMedia::IsFamily(n)) << n;
    EXPECT_NE(p->flow().pictureNumber(), 0);
    EXPECT_EQ(WarningsMentioning(*p, "none is kept"), 1);
    EXPECT_TRUE(p->Errors().empty());
  }
}

TEST(FamilyPlay, AGoneOrBrokenFamilyPictureIsPassedOverWithOneLine) {
  for (const bool broken : {false, true}) {
    SCOPED_TRACE(broken ? "broken" : "gone");
    for (const auto& [name, make] : kPuzzles) {
      SCOPED_TRACE(name);
      // Made inside the loop because the test destroys picture 1, and the second puzzle needs it
      // whole again when it is made.
      const FamilyData data;
      PuzzleOptions o;
      o.dataFolder = data.folder;
      o.pictureSource = "family";
      const auto p = make(o);
      // Listed when the screen was made, gone by its set-up.
      if (broken) std::ofstream(data.picture("1"), std::ios::trunc) << "not a picture any more";
      else fs::remove(data.picture("1"));
      p->Open();
      // With one good picture left it is dealt again and again; the puzzle must neither stop nor
      // turn to the game's pictures.
      for (const int32_t n : Dealt(*p, 4)) EXPECT_EQ(n, PictureMedia::kFamilyFirst + 2);
      EXPECT_EQ(WarningsMentioning(*p, "family picture 1 is passed over"), 1);
      EXPECT_TRUE(p->Errors().empty()) << p->Errors().front();
    }
  }
}

TEST(FamilyPlay, ASolvedFamilyPictureIsCelebratedWithTheParentsLineElseTheGames) {
  struct Case {
    const char* language;
    bool recorded;
  };
  for (const Case c : {Case{"es", true}, Case{"es", false}, Case{"en", false}}) {
    for (const auto& [name, make] : kPuzzles) {
      SCOPED_TRACE(std::string(name) + " " + c.language + (c.recorded ? " recorded" : " not recorded"));
      const FamilyData data;
      if (c.recorded) {
        // Both pictures get a line, since either may be dealt first.
        WriteWav(data.line("1"));
        WriteWav(data.line("2"));
      }
      PuzzleOptions o;
      o.dataFolder = data.folder;
      o.pictureSource = "family";
      o.language = c.language;
      const auto p = make(o);
      p->Open();
      // Kept from before the solving, because the next button replaces the number it is compared
      // with at the end.
      const int32_t solved = p->flow().pictureNumber();
      ASSERT_TRUE(PictureMedia::IsFamily(solved));
      const std::string id = PictureMedia::FamilyId(solved);
      // The sound expected is the parent's own file when there is one, else the game's well_done
      // in the chosen language, such as videos_voices_es/well_done.
      const std::string line =
          c.recorded ? data.line(id).string() : std::string("videos_voices_") + c.language + "/well_done";
      p->Solve();
      DrawnCelebration* drawn = p->flow().celebration();
      ASSERT_NE(drawn, nullptr);
      EXPECT_FALSE(drawn->celebrating()) << "not before its second";
      // The celebration starts a second after the solve, so 1.1 s is just past its start and the
      // sounds are still playing.
      p->Seconds(1.1);
      EXPECT_TRUE(drawn->celebrating());
      EXPECT_FALSE(p->VideoShown());
      EXPECT_EQ(p->Playing(line), 1) << p->Channels();
      EXPECT_EQ(p->Playing("audios/21"), 1) << "the celebration's jingle";
      // The next button ends it and deals the next picture.
      p->flow().PressNextImage();
      EXPECT_FALSE(drawn->celebrating());
      // The line is cut off at once, with no time passed since the press, so it can't run on over
      // the next picture.
      EXPECT_EQ(p->Playing(line), 0);
      // With two pictures in the cycle the next one has to be the other.
      EXPECT_NE(p->flow().pictureNumber(), solved);
      EXPECT_TRUE(PictureMedia::IsFamily(p->flow().pictureNumber()));
      EXPECT_TRUE(p->Errors().empty()) << p->Errors().front();
    }
  }
}

}  // namespace
}  // namespace picturn::test
