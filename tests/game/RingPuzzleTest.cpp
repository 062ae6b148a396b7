// The ring puzzle through the pointer: which ring a press takes, the drag
// round the centre, the snap at upright with its sound, and the reward once.
#include <gtest/gtest.h>

#include <cmath>

#include "game/PuzzleFixtures.h"

namespace picturn::test {
namespace {

TEST(RingPuzzle, APressTakesTheRingOfItsDistanceFromTheCentre) {
  RingPuzzle p;
  p.Open();
  p.Frames(1);
  struct Case {
    float distance;  // in disc widths
    int32_t ring;    // 3: none
  };
  for (const Case c : {Case{0.1f, 0}, Case{0.2f, 1}, Case{0.4f, 2}, Case{0.5f, 3}}) {
    for (int i = 0; i < 3; ++i) p.SetAngle(i, 100.0f);
    p.Drag(c.distance * RingPuzzle::kDisc, 0.0f, 45.0f);
    EXPECT_EQ(p.input().circleNumber(), c.ring) << c.distance;
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(p.Angle(i), i == c.ring ? 145.0f : 100.0f, 0.5f) << "distance " << c.distance << " ring " << i;
  }
}

TEST(RingPuzzle, TheRingFollowsTheFingerRoundTheCentrePastTheHalfTurnWithoutAJump) {
  RingPuzzle p;
  p.Open();
  p.SetAngle(1, 100.0f);
  const float r = RingPuzzle::Radius(1);
  p.Drag(r, 0.0f, 90.0f, 10.0f, false);
  // The pointer lands on whole pixels: a few hundredths of a degree off.
  EXPECT_NEAR(p.Angle(1), 190.0f, 0.3f) << "a quarter turn counter-clockwise";
  // On round: every step of 10 degrees turns the ring by 10, through the half turn and beyond.
  float last = p.Angle(1);
  for (float a = 100.0f; a <= 240.0f; a += 10.0f) {
    p.PointerMove({r * std::cos(a / 57.29578f), r * std::sin(a / 57.29578f)});
    EXPECT_NEAR(RotateImage::Turn(last, p.Angle(1)), 10.0f, 0.5f) << "finger at " << a;
    last = p.Angle(1);
  }
  p.PointerUp({0, 0});
  p.Frames(1);
  p.PointerMove({r, 0});
  EXPECT_NEAR(p.Angle(1), last, 0.01f) << "a released ring stays where it was";
}

TEST(RingPuzzle, ARingSnapsWithinTenDegreesOfUprightAndStaysThere) {
  struct Case {
    float from, turn;  // the ring's angle and the finger's turn
    bool snaps;
  };
  // The outer ring, whose band is far enough out for whole pixels to make
  // tenths of a degree; exactly 10 degrees is in TurnsAreTakenTheShorterWay.
  for (const Case c : {Case{30, -25, true}, Case{330, 25, true}, Case{30, -18, false}, Case{340, 8, false}}) {
    RingPuzzle p;
    p.Open();
    p.SetAngle(2, c.from);
    p.Drag(RingPuzzle::Radius(2), 0.0f, c.turn, 5.0f);
    const float expected = c.snaps ? 0.0f : Transform::NormalizeAngle(c.from + c.turn);
    EXPECT_NEAR(p.Angle(2), expected, 0.2f) << c.from << " by " << c.turn;
    if (c.snaps) {
      EXPECT_EQ(p.Angle(2), 0.0f) << "exactly upright";
      p.Drag(RingPuzzle::Radius(2), 0.0f, 90.0f);
      EXPECT_EQ(p.Angle(2), 0.0f) << "a snapped ring is fixed";
    }
  }
}

// A ring that started within the snap zone would look upright to the child,
// who would never drag it, and the picture would never end.
TEST(RingPuzzle, EveryRingStartsTurnedOutsideTheSnapZoneOnBothSides) {
  for (const uint64_t seed : {uint64_t{7}, uint64_t{12345}}) {
    PuzzleOptions o;
    o.seed = seed;
    RingPuzzle p(o);
    p.Open();
    for (int picture = 0; picture < 150; ++picture) {
      for (int i = 0; i < 3; ++i) {
        EXPECT_GE(p.Angle(i), 10.0f) << "seed " << seed << ", picture " << picture << ", ring " << i;
        EXPECT_LE(p.Angle(i), 350.0f) << "seed " << seed << ", picture " << picture << ", ring " << i;
        EXPECT_FALSE(RotateImage::InSnapZone(p.Angle(i)));
      }
      p.input().RandomizeAngles();  // as every picture's board does
    }
  }
}

TEST(RingPuzzle, TheSnapSoundsAfterADragFromOutsideTheZoneButARingStartingInsideSnapsSilently) {
  RingPuzzle p;
  p.Open();
  p.Frames(1);
  p.SetAngle(0, 355.0f);
  p.Drag(RingPuzzle::Radius(0), 0.0f, 1.0f);
  EXPECT_EQ(p.Angle(0), 0.0f);
  EXPECT_EQ(p.Playing("sfx/correct"), 0) << "no drag left the zone: a silent snap";

  p.SetAngle(1, 40.0f);
  p.Drag(RingPuzzle::Radius(1), 0.0f, -35.0f, 5.0f);
  EXPECT_EQ(p.Angle(1), 0.0f);
  EXPECT_EQ(p.Playing("sfx/correct"), 1);
  EXPECT_EQ(p.Playing("sfx/finish"), 0) << "one ring is still turned";
}

TEST(RingPuzzle, ThePictureIsRewardedOnceInTheFrameTheThirdRingSnaps) {
  RingPuzzle p;
  p.Open();
  p.SetAngle(0, 0.0f);
  p.SetAngle(1, 0.0f);
  p.SetAngle(2, 20.0f);
  p.Drag(RingPuzzle::Radius(2), 0.0f, -5.0f, 5.0f, false);
  EXPECT_FALSE(p.puzzle().gameFinished);
  p.PointerMove({RingPuzzle::Radius(2) * std::cos(-0.2f), RingPuzzle::Radius(2) * std::sin(-0.2f)});  // -11.5 degrees
  EXPECT_EQ(p.Angle(2), 0.0f);
  EXPECT_TRUE(p.puzzle().gameFinished);
  EXPECT_EQ(p.Playing("sfx/finish"), 1);
  p.Frames(30);
  p.PointerUp({0, 0});
  p.Seconds(2.5);  // the finish sound has ended
  EXPECT_EQ(p.Playing("sfx/finish"), 0);
  for (int i = 0; i < 3; ++i) p.Drag(RingPuzzle::Radius(i), 0.0f, 30.0f);
  EXPECT_EQ(p.Playing("sfx/finish"), 0) << "pressing a solved picture rewards it no more";

  // The next picture clears the flag and turns every ring away again.
  p.puzzle().PressNextImage();
  EXPECT_FALSE(p.puzzle().gameFinished);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(p.Angle(i) >= 10.0f || p.Angle(i) == 0.0f) << p.Angle(i);  // 360 reads 0
}

TEST(RingPuzzle, LeavingTheScreenEndsTheDrag) {
  RingPuzzle p;
  p.Open();
  p.SetAngle(0, 100.0f);
  p.Drag(RingPuzzle::Radius(0), 0.0f, 30.0f, 10.0f, false);
  EXPECT_TRUE(p.input().isDragging());
  p.Leave();
  EXPECT_FALSE(p.input().isDragging());
  EXPECT_NEAR(p.Angle(0), 130.0f, 0.5f);
}

TEST(RingPuzzle, TurnsAreTakenTheShorterWay) {
  struct Case {
    float a, b, turn;
  };
  for (const Case c : {Case{0, 90, 90}, Case{350, 10, 20}, Case{10, 350, -20}, Case{0, 180, 180}, Case{180, 0, 180},
                       Case{-720, 45, 45}, Case{0, 181, -179}})
    EXPECT_FLOAT_EQ(RotateImage::Turn(c.a, c.b), c.turn) << c.a << " to " << c.b;
  for (float angle : {0.0f, 5.0f, 9.99f, 355.0f, 350.01f}) EXPECT_TRUE(RotateImage::InSnapZone(angle)) << angle;
  for (float angle : {10.0f, 350.0f, 180.0f, 20.0f}) EXPECT_FALSE(RotateImage::InSnapZone(angle)) << angle;
}

}  // namespace
}  // namespace picturn::test
