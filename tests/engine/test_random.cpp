// SPDX-License-Identifier: MIT
#include "engine/random.h"

#include <array>
#include <cstdint>
#include <stdexcept>

#include <gtest/gtest.h>

namespace orvanta {
namespace {

// A fresh context's generator starts at 0.
TEST(RandomInt, FromZeroYieldsTheKnownSequence) {
  FrameContext context;
  const std::array<int32_t, 5> expected{0, 3, 86, 20, 27};
  for (const int32_t value : expected) EXPECT_EQ(RandomInt(context, 100), value);
}

// The state follows seed * 134775813 + 1 modulo 2^32 whatever the range,
// including across the wrap of the multiplication; draws held in a local
// state give the same and hand the state back.
TEST(RandomInt, AdvancesTheStateForEveryRange) {
  FrameContext context;
  struct Case {
    uint32_t seed;
    int32_t range;
    uint32_t next_seed;
    int32_t value;
  };
  const Case cases[] = {
      {0, 100, 1, 0},       {1, 100, 134775814, 3}, {0xFFFFFFFFu, 1000, 0xF7F77BFCu, 968},  // 2^32 - 134775813 + 1
      {5, 0, 673879066, 0}, {5, -7, 673879066, 0},  {0x12345678u, 0x7FFFFFFF, 0xCB5B9059u, 1705887787},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(testing::Message() << "seed " << test.seed << " range " << test.range);
    ScopedRandomSeed seed(context, test.seed);
    EXPECT_EQ(RandomInt(context, test.range), test.value);
    EXPECT_EQ(context.RandomSeed(), test.next_seed);
    context.SetRandomSeed(test.seed);
    {
      RandomDraws draws(context);
      EXPECT_EQ(draws.Int(test.range), test.value);
    }
    EXPECT_EQ(context.RandomSeed(), test.next_seed);
  }
}

TEST(RandomInt, StaysBelowTheRange) {
  FrameContext context;
  for (const int32_t range : {1, 2, 3, 1000, 0x7FFFFFFF}) {
    for (int draw = 0; draw < 1000; ++draw) {
      const int32_t value = RandomInt(context, range);
      ASSERT_GE(value, 0);
      ASSERT_LT(value, range);
    }
  }
}

TEST(ScopedRandomSeed, PutsTheStateBackAlsoWhenTheDrawingThrows) {
  FrameContext context;
  context.SetRandomSeed(77);
  try {
    ScopedRandomSeed seed(context, 12345);
    EXPECT_EQ(context.RandomSeed(), 12345u);
    RandomInt(context, 10);
    throw std::runtime_error("frame failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(context.RandomSeed(), 77u);
}

}  // namespace
}  // namespace orvanta
