// SPDX-License-Identifier: MIT
// Every effect with the arguments at the far ends of their range: empty and
// one-pixel pictures, revealed sizes and progress that are negative or far
// beyond the picture. A run gives such values with a negative or a huge step
// (frame_schedule.h); under the sanitizers this also shows any overflow or
// stray access.
#include <cstdint>
#include <exception>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/catalogue.h"
#include "engine/random.h"
#include "tests/support/bitmap_testing.h"

namespace orvanta {
namespace {

using testing::BitmapsEqual;
using testing::PatternBitmap;

constexpr int32_t kLowest = std::numeric_limits<int32_t>::min();
constexpr int32_t kHighest = std::numeric_limits<int32_t>::max();

struct Size {
  int32_t W, H;
};
struct Arguments {
  int32_t PartW, PartH, Progress;
};

TEST(EffectExtremesTest, EveryEffectKeepsItsBitmapsWholeWhateverTheArguments) {
  FrameContext context;
  const Size sizes[] = {{0, 0}, {0, 5}, {5, 0}, {1, 1}, {7, 4}, {100, 3}};
  const Arguments arguments[] = {
      {kLowest, kLowest, kLowest},
      {-1, -1, 0},
      {kHighest, kHighest, kHighest},
      {kLowest, kHighest, 103},
      {kLowest + 1, -3, -7},
      {250, 250, 200},
      {100, 100, kLowest},
      {kHighest, kHighest, kLowest},
  };
  for (int32_t number = 1; number <= kEffectCount; ++number) {
    const EffectInfo effect = *LookupEffect(number);
    for (const Size& size : sizes) {
      for (const Arguments& a : arguments) {
        SCOPED_TRACE(::testing::Message() << "effect " << number << ", " << size.W << " x " << size.H << ", PartW "
                                          << a.PartW << ", PartH " << a.PartH << ", Progress " << a.Progress);
        Bitmap Display = PatternBitmap(size.W, size.H, effect.format, 1);
        const Bitmap Picture = PatternBitmap(size.W, size.H, effect.format, 2);
        try {
          effect.proc(context, Display, Picture, size.W, size.H, a.PartW, a.PartH, a.Progress);
        } catch (const std::exception& error) {
          ADD_FAILURE() << "frame failed: " << error.what();
        }
        ASSERT_EQ(Display.Width(), size.W);
        ASSERT_EQ(Display.Height(), size.H);
        ASSERT_EQ(Display.Format(), effect.format);
        ASSERT_TRUE(BitmapsEqual(PatternBitmap(size.W, size.H, effect.format, 2), Picture));
      }
    }
  }
}

// Bars, shreds and speckles grow from an edge by the revealed size (or twice
// it); a size far below zero, as a run with a negative step reaches, must
// reveal nothing rather than wrap round to a small positive size.
TEST(EffectExtremesTest, BandsAndShredsRevealNothingOfARevealFarBelowZero) {
  FrameContext context;
  for (int32_t number = 1; number <= kEffectCount; ++number) {
    const EffectInfo member = *LookupEffect(number);
    if (member.family != EffectFamily::BandsShreds) continue;
    for (const int32_t part : {kLowest, kLowest + 1, -2'000'000'000}) {
      SCOPED_TRACE(::testing::Message() << "effect " << member.number << ", PartW = PartH = " << part);
      const ScopedRandomSeed seed(context, 12345);
      Bitmap Display = PatternBitmap(100, 60, PixelFormat::Bits24, 1);
      const Bitmap Picture = PatternBitmap(100, 60, PixelFormat::Bits24, 2);
      member.proc(context, Display, Picture, 100, 60, part, part, 0);
      EXPECT_TRUE(BitmapsEqual(PatternBitmap(100, 60, PixelFormat::Bits24, 1), Display));
    }
  }
}

}  // namespace
}  // namespace orvanta
