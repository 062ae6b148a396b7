#include "engine/services/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace picturn {
namespace {

TEST(RandomTest, IntRangeCoversEveryValueOfTheHalfOpenRange) {
  Random random(7);
  std::array<int, 10> counts{};
  for (int i = 0; i < 20000; ++i) {
    const int value = random.Range(1, 10);  // the parental gate's numbers
    ASSERT_GE(value, 1);
    ASSERT_LT(value, 10);
    ++counts[value];
  }
  for (int value = 1; value <= 9; ++value) {
    // Expected about 2222 each; far outside this means a biased mapping.
    EXPECT_GT(counts[value], 1900) << value;
    EXPECT_LT(counts[value], 2550) << value;
  }
}

TEST(RandomTest, IntRangeEdgeCases) {
  Random random(1);
  EXPECT_EQ(random.Range(5, 5), 5);
  EXPECT_EQ(random.Range(5, 2), 5);
  EXPECT_EQ(random.Range(-3, -2), -3);
  bool sawLowest = false;
  bool sawHighest = false;
  for (int i = 0; i < 2000; ++i) {
    const int value = random.Range(INT32_MIN, INT32_MAX);  // the widest span
    ASSERT_LT(value, INT32_MAX);
    sawLowest |= value < INT32_MIN / 2;
    sawHighest |= value > INT32_MAX / 2;
  }
  EXPECT_TRUE(sawLowest);
  EXPECT_TRUE(sawHighest);
}

TEST(RandomTest, FloatRangeStaysInsideBothEndsAndAcceptsSwappedBounds) {
  Random random(3);
  float lowest = 1000;
  float highest = -1000;
  for (int i = 0; i < 20000; ++i) {
    const float angle = random.Range(10.0f, 360.0f);  // the ring angles
    ASSERT_GE(angle, 10.0f);
    ASSERT_LE(angle, 360.0f);
    lowest = std::min(lowest, angle);
    highest = std::max(highest, angle);
  }
  EXPECT_LT(lowest, 11.0f);
  EXPECT_GT(highest, 359.0f);

  Random inOrder(11);
  Random swapped(11);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(inOrder.Range(-2.5f, 4.0f), swapped.Range(4.0f, -2.5f));
  EXPECT_EQ(random.Range(2.0f, 2.0f), 2.0f);
}

TEST(RandomTest, FloatRangeReachesBothEnds) {
  // Each end is one draw in 2^24; these seeds draw exactly those as their
  // first value (found by search over seeds).
  constexpr uint64_t kSeedDrawingMin = 15115159;
  constexpr uint64_t kSeedDrawingMax = 8280086;
  EXPECT_EQ(Random(kSeedDrawingMin).Range(10.0f, 360.0f), 10.0f);
  EXPECT_EQ(Random(kSeedDrawingMax).Range(10.0f, 360.0f), 360.0f);
  EXPECT_EQ(Random(kSeedDrawingMax).Range(0.3f, 0.7f), 0.7f);
  EXPECT_EQ(Random(kSeedDrawingMin).Range(360.0f, 10.0f), 10.0f);
}

TEST(RandomTest, ASeedGivesTheSameStreamEverywhere) {
  Random first(42);
  Random second(99);
  second.Seed(42);
  std::vector<int> drawn;
  for (int i = 0; i < 64; ++i) {
    const int value = first.Range(0, 1000000);
    ASSERT_EQ(value, second.Range(0, 1000000));
    drawn.push_back(value);
  }
  Random other(43);
  int same = 0;
  for (int value : drawn) same += other.Range(0, 1000000) == value;
  EXPECT_LT(same, 3);

  // Recorded headless runs are replayed by seed, so the stream is fixed: these
  // are xoshiro256** draws seeded through splitmix64. A change here changes
  // every recorded run.
  Random pinned(0);
  EXPECT_EQ(pinned.Range(0, 1000000), 601262);
  EXPECT_EQ(pinned.Range(0, 1000000), 747774);
  EXPECT_EQ(pinned.Range(0, 1000000), 103019);
}

TEST(RandomTest, GeneratorDoublesStayBelowOne) {
  Random::Generator generator(-12345);
  double lowest = 1;
  double highest = 0;
  for (int i = 0; i < 100000; ++i) {
    const double r = generator.NextDouble();
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
    lowest = std::min(lowest, r);
    highest = std::max(highest, r);
  }
  EXPECT_LT(lowest, 0.001);
  EXPECT_GT(highest, 0.999);

  Random::Generator same(-12345);
  Random::Generator again(-12345);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(same.NextDouble(), again.NextDouble());
}

}  // namespace
}  // namespace picturn
