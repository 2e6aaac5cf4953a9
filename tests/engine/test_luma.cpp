// SPDX-License-Identifier: MIT
#include "engine/luma.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/catalogue.h"
#include "engine/frame_plan.h"
#include "engine/reveal_trace.h"
#include "tests/support/bitmap_testing.h"

namespace orvanta {
namespace {

using testing::BitmapFrom;
using testing::PatternPixel;

// Two pictures that differ in every byte of every pixel. The new one is a
// hash pattern with the top bit of red clear and the old one its complement,
// so no old pixel equals any new pixel: a new pixel moved elsewhere shows as
// neither, as does a blend.
struct PicturePair {
  Bitmap from, to;
};

PicturePair ComplementPair(int32_t W, int32_t H, PixelFormat format, uint32_t salt) {
  auto fresh = [&](int32_t x, int32_t y) { return PatternPixel(x, y, PixelFormat::Bits32, salt) & 0xFF7FFFFFu; };
  const uint32_t mask = format == PixelFormat::Bits32 ? 0xFFFFFFFFu : 0x00FFFFFFu;
  return {BitmapFrom(W, H, format, [&](int32_t x, int32_t y) { return ~fresh(x, y) & mask; }),
          BitmapFrom(W, H, format, [&](int32_t x, int32_t y) { return fresh(x, y) & mask; })};
}

// A second pair of another kind, the old picture the new one with every
// byte flipped in half its bits, to rule out a coincidence of the first.
PicturePair FlippedPair(int32_t W, int32_t H, PixelFormat format, uint32_t salt) {
  const uint32_t mask = format == PixelFormat::Bits32 ? 0xFFFFFFFFu : 0x00FFFFFFu;
  return {BitmapFrom(W, H, format,
                     [&](int32_t x, int32_t y) { return (PatternPixel(x, y, format, salt) ^ 0x5A5A5A5Au) & mask; }),
          BitmapFrom(W, H, format, [&](int32_t x, int32_t y) { return PatternPixel(x, y, format, salt); })};
}

RevealTrace Trace(int32_t number, PicturePair pair, uint32_t handle, uint32_t seed, int32_t frames) {
  return TraceReveal(number, FramePlan::Eased(frames, Easing::Linear), pair.from, pair.to, seed, handle);
}

struct Size {
  int32_t W, H;
};

class LumaClassification : public ::testing::TestWithParam<int> {};

// An effect has a luma wipe exactly when, at every size tried (odd ones
// included) and with either parity of handle (the shapes turn by it), every
// frame shows each pixel as old or new and no pixel turns back. Then the
// turning frames do not depend on the pictures, and the wipe made from
// solid pictures gives them.
TEST_P(LumaClassification, LumaExactlyWhenEveryFrameShowsOldOrNewAndNothingTurnsBack) {
  const int number = GetParam();
  const PixelFormat format = EffectPixelFormat(number);
  constexpr int32_t kFrames = 24;
  bool pure = true;
  for (const Size size : {Size{40, 30}, Size{33, 17}, Size{17, 41}}) {
    SCOPED_TRACE(std::to_string(size.W) + "x" + std::to_string(size.H));
    const RevealTrace first = Trace(number, ComplementPair(size.W, size.H, format, 11), 7, 3, kFrames);
    const RevealTrace second = Trace(number, FlippedPair(size.W, size.H, format, 29), 7, 3, kFrames);
    const RevealTrace even = Trace(number, ComplementPair(size.W, size.H, format, 5), 12346, 99, kFrames);
    for (const RevealTrace* trace : {&first, &second, &even})
      pure = pure && trace->only_old_or_new && trace->never_taken_back;
    if (!EffectHasLuma(number)) continue;
    EXPECT_EQ(first.first_new, second.first_new);
    const std::vector<uint16_t> wipe = LumaWipe(number, size.W, size.H, kFrames, 3, 7);
    ASSERT_EQ(wipe.size(), first.first_new.size());
    for (std::size_t i = 0; i < wipe.size(); ++i) {
      const int32_t frame = first.first_new[i];
      ASSERT_EQ(wipe[i], frame == RevealTrace::kNever ? kLumaWhite : LumaOfFrame(frame, kFrames)) << "pixel " << i;
    }
  }
  EXPECT_EQ(EffectHasLuma(number), pure) << LookupEffect(number)->name;
}

INSTANTIATE_TEST_SUITE_P(EveryEffect, LumaClassification, ::testing::Range(1, kEffectCount + 1),
                         [](const ::testing::TestParamInfo<int>& effect) { return std::to_string(effect.param); });

TEST(Luma, NumbersOutsideTheCatalogueHaveNone) {
  for (const int number : {0, -1, kEffectCount + 1, INT32_MIN, INT32_MAX}) {
    EXPECT_FALSE(EffectHasLuma(number)) << number;
  }
}

TEST(Luma, FrameValuesRoundToNearestOver65535) {
  struct Case {
    int32_t frame, frames;
    uint16_t value;
  };
  for (const Case c :
       {Case{0, 256, 0}, Case{1, 256, 257}, Case{255, 256, 65535}, Case{1, 3, 32768}, Case{2, 3, 65535},
        Case{1, 24, 2849}, Case{12, 24, 34192}, Case{0, 2, 0}, Case{1, 2, 65535}, Case{9999, 10000, 65535}}) {
    EXPECT_EQ(LumaOfFrame(c.frame, c.frames), c.value) << c.frame << " of " << c.frames;
  }
}

// Reveal from left over 10 x 4 in 6 frames: frame k shows the first 2k
// columns, so column x turns at frame ceil(x / 2) (column 0 already at
// frame 1, frame 0 revealing nothing).
TEST(Luma, RevealFromLeftTurnsColumnByColumn) {
  const std::vector<uint16_t> wipe = LumaWipe(5, 10, 4, 6, 0, 0);
  for (int32_t y = 0; y < 4; ++y) {
    for (int32_t x = 0; x < 10; ++x) {
      EXPECT_EQ(wipe[static_cast<std::size_t>(y * 10 + x)], LumaOfFrame(x / 2 + 1, 6)) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace orvanta
