// A phone buzzes in the child's hand as a piece comes right (a ring
// snapping, a tile ending its turn upright) and when the picture is solved;
// the grown-ups' sound switch silences the buzz with the sounds.
#include <gtest/gtest.h>

#include <vector>

#include "game/PuzzleFixtures.h"
#include "game/sound/SoundSwitches.h"

namespace picturn::test {
namespace {

// The buzzes asked of the device, each as its pattern of milliseconds.
struct Buzzes {
  explicit Buzzes(World& world) {
    world.application().SetVibrateHook([this](const std::vector<int>& pattern) { asked.push_back(pattern); });
  }
  std::vector<std::vector<int>> asked;
};

TEST(PuzzleBuzz, ATileComingUprightBuzzesShortAndTheSolvedPictureLonger) {
  for (const bool soundOn : {true, false}) {
    SCOPED_TRACE(soundOn ? "sound on" : "sound off");
    TilePuzzle p;
    if (!soundOn) p.world().prefs().SetString(SoundSwitches::kSoundKey, "off");
    Buzzes buzzes(p.world());
    p.Open();
    p.Frames(2);
    p.SetAngle(0, 180.0f);
    p.Tap(0);
    p.Seconds(0.35);
    EXPECT_TRUE(buzzes.asked.empty()) << "a turn that does not end upright";
    p.Tap(0);
    p.Seconds(0.35);
    if (soundOn) {
      ASSERT_EQ(buzzes.asked.size(), 1u);
      const std::vector<int> snap = buzzes.asked[0];
      ASSERT_EQ(snap.size(), 1u);
      EXPECT_GT(snap[0], 0);
      EXPECT_LE(snap[0], 50) << "short";
      buzzes.asked.clear();
      p.Solve();
      // Each tile comes upright, the last one solving the picture.
      ASSERT_EQ(buzzes.asked.size(), 10u);
      for (size_t i = 0; i < 9; ++i) EXPECT_EQ(buzzes.asked[i], snap);
      int solved = 0;
      for (const int ms : buzzes.asked.back()) solved += ms;
      EXPECT_GT(solved, snap[0]);
      EXPECT_LE(solved, 400) << "still short";
    } else {
      p.Solve();
      EXPECT_TRUE(buzzes.asked.empty());
    }
  }
}

TEST(PuzzleBuzz, ARingSnappingUprightBuzzesOnceAndTheSolvedPictureOnce) {
  RingPuzzle p;
  Buzzes buzzes(p.world());
  p.Open();
  p.Frames(2);
  p.SetAngle(2, 40.0f);
  p.Drag(RingPuzzle::Radius(2), 0.0f, -20.0f, 5.0f);
  EXPECT_TRUE(buzzes.asked.empty()) << "still out of the snap zone";
  p.Drag(RingPuzzle::Radius(2), 0.0f, -15.0f, 5.0f);
  EXPECT_EQ(buzzes.asked.size(), 1u) << "the snap, once";
  buzzes.asked.clear();
  p.Solve();
  EXPECT_EQ(buzzes.asked.size(), 4u) << "three snaps and the solved picture";
}

}  // namespace
}  // namespace picturn::test
