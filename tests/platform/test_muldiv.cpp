// SPDX-License-Identifier: MIT
#include "platform/muldiv.h"

#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

namespace orvanta {
namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

struct MulDivCase {
  int32_t a, b, c, expected;
};

TEST(MulDiv, RoundsHalvesAwayFromZeroAndReportsFailureAsMinusOne) {
  const MulDivCase cases[] = {
      {430, 4, 100, 17},
      {5, 1, 2, 3},
      {-5, 1, 2, -3},
      {5, -1, 2, -3},
      {-5, -1, 2, 3},
      {5, 1, -2, -3},
      {0, 0, 0, -1},
      {7, 3, 0, -1},
      {kMax, 2, 1, -1},
      {kMax, 2, 2, kMax},
      {kMin, 1, 1, kMin},
      {kMin, -1, 1, -1},  // 2^31 does not fit
      {kMin, 1, -1, -1},
      {kMin, kMin, kMin, kMin},  // the 2^62 intermediate is exact
      {kMax, kMax, kMax, kMax},
      {kMin, kMin, kMax, -1},
      {7, 1, 3, 2},  // below a half rounds down
      {8, 1, 3, 3},  // above a half rounds up
      {-8, 1, 3, -3},
      {256, 4, 100, 10},  // a fade weight on a first frame
      {256, 50, 33, 388},
      {1, 1, kMax, 0},
      {kMax, 1, kMin, -1},  // -0.99999... rounds to -1, which is also the result
      {3, 1, -6, -1},       // -0.5 rounds away from zero
  };
  for (const MulDivCase& c : cases) {
    EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << " * " << c.b << " / " << c.c;
  }
}

}  // namespace
}  // namespace orvanta
