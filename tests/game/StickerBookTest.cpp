// The album as the preferences keep it: what a stored value reads as, the
// one warning for a value the game did not write, and a solved picture
// stuck in once.
#include <gtest/gtest.h>

#include "engine/services/Log.h"
#include "engine/services/Prefs.h"
#include "game/PuzzleFixtures.h"
#include "game/puzzles/StickerBook.h"
#include "support/TestWorld.h"

namespace picturn::test {
namespace {

TEST(StickerBook, ReadsTheValidNumbersOfAnyValue) {
  struct Case {
    const char* value;
    std::vector<int32_t> numbers;
    bool asWritten;
  };
  const Case cases[] = {
      {"", {}, true},
      {"7", {7}, true},
      {"1,5,16", {1, 5, 16}, true},
      {"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30",
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30},
       true},
      {"16,5,1", {1, 5, 16}, false},           // out of order
      {"3,3,4", {3, 4}, false},                // a repeat
      {"0,31,-2,30", {30}, false},             // out of range
      {"2,x,9", {2, 9}, false},                // not a number
      {"4a,5", {5}, false},                    // a number with more after it
      {"1,,2,", {1, 2}, false},                // empty between commas and at the end
      {" 6,05,+7", {5}, false},                // spaces and signs are not written; a leading zero reads
      {"99999999999999999999,8", {8}, false},  // too long for any number
      {",", {}, false},
  };
  for (const Case& c : cases) {
    const StickerBook::Reading r = StickerBook::Parse(c.value);
    EXPECT_EQ(r.numbers, c.numbers) << '"' << c.value << '"';
    EXPECT_EQ(r.asWritten, c.asWritten) << '"' << c.value << '"';
  }
}

TEST(StickerBook, AValueTheGameDidNotWriteIsSaidOnceAndKeptAsItsValidNumbers) {
  TestWorld tw;
  Prefs& prefs = tw->prefs();
  prefs.SetString("album", "9,2,2,zebra,44");
  EXPECT_EQ(StickerBook::Read(tw.world()), (std::vector<int32_t>{2, 9}));
  EXPECT_EQ(prefs.GetString("album"), "2,9");
  EXPECT_EQ(StickerBook::Read(tw.world()), (std::vector<int32_t>{2, 9}));
  ASSERT_EQ(tw->log().WarningLines().size(), 1u);
  EXPECT_NE(tw->log().WarningLines()[0].find("9,2,2,zebra,44"), std::string::npos);
  EXPECT_TRUE(tw->log().ErrorLines().empty());
}

TEST(StickerBook, NoKeyIsAnEmptyAlbumAndWritesNothing) {
  TestWorld tw;
  EXPECT_TRUE(StickerBook::Read(tw.world()).empty());
  EXPECT_FALSE(tw->prefs().HasKey("album"));
  EXPECT_TRUE(tw->log().WarningLines().empty());
}

TEST(StickerBook, AddsEachPictureOnceInOrder) {
  TestWorld tw;
  EXPECT_TRUE(StickerBook::Add(tw.world(), 16));
  EXPECT_TRUE(StickerBook::Add(tw.world(), 3));
  EXPECT_FALSE(StickerBook::Add(tw.world(), 16));
  EXPECT_FALSE(StickerBook::Add(tw.world(), 0));
  EXPECT_FALSE(StickerBook::Add(tw.world(), 31));
  EXPECT_EQ(tw->prefs().GetString("album"), "3,16");
}

TEST(StickerBook, ASolvedPictureIsStuckInOnceHoweverOftenItsRewardRuns) {
  TilePuzzle p;
  p.Open();
  const int32_t first = p.flow().pictureNumber();
  p.Solve();
  EXPECT_EQ(p.world().prefs().GetString("album"), std::to_string(first));
  // A tile turned round back to upright ends a turn on the solved picture
  // again: the reward runs again, the sticker stays one.
  p.Seconds(2);
  for (int k = 0; k < 4; ++k) {
    p.Tap(0);
    p.Seconds(0.5);
  }
  EXPECT_EQ(p.world().prefs().GetString("album"), std::to_string(first));

  p.flow().PressNextImage();
  const int32_t second = p.flow().pictureNumber();
  p.Solve();
  const std::string both = first < second ? std::to_string(first) + "," + std::to_string(second)
                                          : std::to_string(second) + "," + std::to_string(first);
  EXPECT_EQ(p.world().prefs().GetString("album"), both);
}

TEST(StickerBook, ThePicturesOfTheRingPuzzleAreStuckInToo) {
  RingPuzzle p;
  p.Open();
  p.Solve();
  EXPECT_EQ(p.world().prefs().GetString("album"), std::to_string(p.flow().pictureNumber()));
}

}  // namespace
}  // namespace picturn::test
