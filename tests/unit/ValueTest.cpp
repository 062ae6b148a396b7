// Whole numbers read from a Value: each caller says whether a fraction is
// rounded or dropped, and a float too large for an int32_t reads as its end.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/base/Value.h"

namespace picturn {
namespace {

struct WholeCase {
  Value value;
  int32_t rounded;
  int32_t truncated;
};

TEST(Value, WholeNumbersRoundOrTruncateAsAsked) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  const WholeCase cases[] = {
      {Value(7), 7, 7},
      {Value(kMin), kMin, kMin},
      {Value(2.5f), 3, 2},
      {Value(-2.5f), -3, -2},
      {Value(2.4f), 2, 2},
      {Value(-0.6f), -1, 0},
      {Value(2147483520.0f), 2147483520, 2147483520},  // the largest float below 2^31
      {Value(1e20f), kMax, kMax},
      {Value(-1e20f), kMin, kMin},
      {Value(std::numeric_limits<float>::infinity()), kMax, kMax},
      {Value(std::nanf("")), -9, -9},  // the fallback
      {Value("12"), -9, -9},
      {Value(true), -9, -9},
      {Value(), -9, -9},
  };
  for (const WholeCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << ValueKindName(c.value.kind()) << " " << c.value.asFloat());
    EXPECT_EQ(c.value.asIntRounded(-9), c.rounded);
    EXPECT_EQ(c.value.asIntTruncated(-9), c.truncated);
  }
}

}  // namespace
}  // namespace picturn
