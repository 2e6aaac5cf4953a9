// SPDX-License-Identifier: MIT
#include "engine/effects/pixel_effects.h"

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "engine/catalogue.h"
#include "engine/frame_schedule.h"
#include "engine/random.h"
#include "tests/support/bitmap_testing.h"

namespace orvanta {
namespace {

using testing::BitmapFrom;
using testing::BitmapsEqual;
using testing::SamePixels;
using testing::PatternBitmap;
using testing::PatternPixel;

constexpr PixelFormat kFormat = PixelFormat::Bits32;
constexpr uint32_t kOldSalt = 5;
constexpr uint32_t kPictureSalt = 41;

struct Size {
  int32_t W, H;
};
// Odd and even; the widest takes rows and frames through the widest vector
// steps, the narrower ones and the tails after them.
constexpr Size kSizes[] = {{7, 5}, {6, 4}, {37, 5}};

TEffectProc Proc(int number) {
  const std::optional<EffectInfo> info = LookupEffect(number);
  return info ? info->proc : nullptr;
}

uint32_t OldPixel(int32_t x, int32_t y) { return PatternPixel(x, y, kFormat, kOldSalt); }
uint32_t PicturePixel(int32_t x, int32_t y) { return PatternPixel(x, y, kFormat, kPictureSalt); }

// The blend step written out on its own: d + floor((s - d) * k / 256),
// modulo 256.
uint8_t Blended(uint32_t d, uint32_t s, int64_t k) {
  const int64_t difference = (int64_t{s} - int64_t{d}) * k;
  const int64_t quotient = difference / 256 - (difference % 256 < 0 ? 1 : 0);
  return static_cast<uint8_t>((int64_t{d} + quotient) & 0xFF);
}

uint32_t ByteOf(uint32_t pixel, int index) { return (pixel >> (8 * index)) & 0xFF; }

uint32_t WithByte(uint32_t pixel, int index, uint32_t value) {
  return (pixel & ~(0xFFu << (8 * index))) | (value << (8 * index));
}

// d's colour bytes blended toward s by k; the fourth byte stays d's.
uint32_t BlendedPixel(uint32_t d, uint32_t s, int64_t k) {
  for (int index = 0; index < 3; ++index) d = WithByte(d, index, Blended(ByteOf(d, index), ByteOf(s, index), k));
  return d;
}

// ---------------------------------------------------------------------------
// The blend step.

TEST(BlendStep, MovesTheByteByTheWeightWithoutClamping) {
  struct Case {
    uint8_t d, s;
    int32_t k;
    uint8_t expected;
  };
  const Case cases[] = {
      {10, 200, 10, 17},                        // 10 + 1900 / 256
      {200, 10, 10, 192},                       // -1900 / 256 rounds down to -8
      {200, 10, 0, 200},  {37, 250, 256, 250},  // all the way
      {0, 255, 300, 42},                        // 298 wraps round
      {255, 0, 300, 212},                       // 255 - 299 wraps round
      {9, 12, -1, 8},                           // a failed multiply-divide's weight: -3 / 256 floors to -1
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(::testing::Message() << int{test.d} << " to " << int{test.s} << " by " << test.k);
    EXPECT_EQ(BlendStep(test.d, test.s, test.k), test.expected);
  }
}

TEST(BlendStep, StaysBetweenTheTwoBytesForWeightsUpTo256) {
  for (int d = 0; d < 256; d += 3) {
    for (int s = 0; s < 256; s += 3) {
      for (int32_t k = 0; k <= 256; ++k) {
        const int result = BlendStep(static_cast<uint8_t>(d), static_cast<uint8_t>(s), k);
        ASSERT_GE(result, std::min(d, s)) << d << " to " << s << " by " << k;
        ASSERT_LE(result, std::max(d, s)) << d << " to " << s << " by " << k;
        if (k == 256) {
          ASSERT_EQ(result, s);
        }
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Fade and BlendRect.

// Step 4: weight 10 on the first frame, 20 on the second; the frames
// compound and the last ones leave the colour bytes equal to the Picture's.
TEST(Fade, CompoundsFrameAfterFrameAndKeepsTheFourthByte) {
  FrameContext context;
  for (const Size size : kSizes) {
    SCOPED_TRACE(::testing::Message() << size.W << "x" << size.H);
    Bitmap display = PatternBitmap(size.W, size.H, kFormat, kOldSalt);
    const Bitmap picture = PatternBitmap(size.W, size.H, kFormat, kPictureSalt);
    Proc(119)(context, display, picture, size.W, size.H, 0, 0, 4);
    EXPECT_TRUE(BitmapsEqual(
        BitmapFrom(size.W, size.H, kFormat,
                   [](int32_t x, int32_t y) { return BlendedPixel(OldPixel(x, y), PicturePixel(x, y), 10); }),
        display));
    Proc(119)(context, display, picture, size.W, size.H, 0, 0, 8);
    EXPECT_TRUE(BitmapsEqual(BitmapFrom(size.W, size.H, kFormat,
                                        [](int32_t x, int32_t y) {
                                          const uint32_t first = BlendedPixel(OldPixel(x, y), PicturePixel(x, y), 10);
                                          return BlendedPixel(first, PicturePixel(x, y), 20);
                                        }),
                             display));
    for (int32_t progress = 12; progress <= 104; progress += 4) {
      Proc(119)(context, display, picture, size.W, size.H, 0, 0, progress);
    }
    EXPECT_TRUE(BitmapsEqual(BitmapFrom(size.W, size.H, kFormat,
                                        [](int32_t x, int32_t y) {
                                          return (PicturePixel(x, y) & 0x00FFFFFFu) | (OldPixel(x, y) & 0xFF000000u);
                                        }),
                             display));
  }
}

// Percent 35 is the weight 90; a rectangle reaching past the bitmaps is cut
// to them.
TEST(BlendRect, BlendsOnlyTheRectangleInsideBothBitmaps) {
  FrameContext context;
  struct Case {
    int32_t x0, y0, columns, rows;
    int32_t left, top, right, bottom;  // what is blended
  };
  const Case cases[] = {
      {2, 1, 3, 2, 2, 1, 5, 3},
      {5, 3, 4, 4, 5, 3, 7, 5},
      {-1, -1, 3, 2, 0, 0, 2, 1},
      {7, 0, 2, 2, 0, 0, 0, 0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(::testing::Message() << "rectangle at " << test.x0 << ", " << test.y0);
    Bitmap display = PatternBitmap(7, 5, kFormat, kOldSalt);
    const Bitmap picture = PatternBitmap(7, 5, kFormat, kPictureSalt);
    BlendRect(context, display, picture, 35, test.x0, test.y0, test.columns, test.rows);
    const Bitmap expected = BitmapFrom(7, 5, kFormat, [&](int32_t x, int32_t y) {
      const bool inside = x >= test.left && x < test.right && y >= test.top && y < test.bottom;
      return inside ? BlendedPixel(OldPixel(x, y), PicturePixel(x, y), 90) : OldPixel(x, y);
    });
    EXPECT_TRUE(BitmapsEqual(expected, display));
  }
}

// ---------------------------------------------------------------------------
// Pixelate.

// The raster layer's nearest-neighbour rule: destination line i of a block
// of w lines reads the source line under its centre, of sw lines.
int32_t Sampled(int32_t i, int32_t w, int32_t sw) { return (2 * i + 1) * sw / (2 * w); }

// The geometry each case works out by hand: the centre (bx, by, cw, ch)
// that is magnified, where it is taken from, and the weight of the
// cross-fade that comes first (none outside 41 to 59).
struct PixelateCase {
  int32_t W, H, progress, PartW, PartH;
  bool from_picture;
  int32_t bx, by, cw, ch;
  std::optional<int32_t> weight;
};

TEST(Pixelate, MagnifiesTheCentreOfTheDisplayThenOfThePicture) {
  FrameContext context;
  const PixelateCase cases[] = {
      {9, 7, 4, 0, 0, false, 0, 0, 9, 7, {}},    // first frame: the Display onto itself, unchanged
      {9, 7, 20, 2, 1, false, 3, 1, 3, 5, {}},   // zoom 147
      {9, 7, 40, 3, 2, false, 3, 2, 3, 3, {}},   // zoom 114
      {9, 7, 44, 4, 3, false, 4, 3, 2, 2, 51},   // zoom 108, cross-fade 20 percent
      {9, 7, 50, 4, 3, false, 4, 3, 2, 2, 128},  // zoom 98 from PartW
      {9, 7, 51, 4, 3, false, 5, 4, 2, 2, 141},  // zoom 100 from W - PartW; the cross-fade reads the Display
      {9, 7, 52, 4, 3, false, 5, 4, 2, 2, 154},  // zoom 101
      {9, 7, 60, 5, 4, true, 5, 3, 2, 2, {}},    // zoom 114, from the Picture
      {9, 7, 80, 7, 5, true, 3, 3, 3, 2, {}},    // zoom 147
      {9, 7, 104, 9, 7, true, 0, 0, 9, 7, {}},   // last frame of step 4: the whole Picture
      // Last frame of step 3, revealed beyond the picture: zoom 185 shrinks
      // a centre reaching 2 pixels past every edge into a block 4 pixels in
      // from every edge. The pixels around it keep the previous frame, and
      // the source pixels outside the Picture contribute nothing.
      {60, 40, 103, 61, 41, true, -2, -2, 64, 44, {}},
  };
  for (const PixelateCase& test : cases) {
    SCOPED_TRACE(::testing::Message() << test.W << "x" << test.H << " progress " << test.progress);
    Bitmap display = PatternBitmap(test.W, test.H, kFormat, kOldSalt);
    const Bitmap picture = PatternBitmap(test.W, test.H, kFormat, kPictureSalt);

    Bitmap faded = PatternBitmap(test.W, test.H, kFormat, kOldSalt);
    if (test.weight) {
      for (int32_t y = test.by; y < test.by + test.ch; ++y) {
        for (int32_t x = test.bx; x < test.bx + test.cw; ++x) {
          faded.SetPixelAt(x, y, BlendedPixel(OldPixel(x, y), PicturePixel(x, y), *test.weight));
        }
      }
    }
    // The block drawn starts 2 * bx (2 * by) before the Display's edge and
    // is 4 * bx (4 * by) larger than the picture.
    const Bitmap& source = test.from_picture ? picture : faded;
    const int32_t block_width = test.W + 4 * test.bx;
    const int32_t block_height = test.H + 4 * test.by;
    const Bitmap expected = BitmapFrom(test.W, test.H, kFormat, [&](int32_t x, int32_t y) {
      const int32_t i = x + 2 * test.bx;
      const int32_t j = y + 2 * test.by;
      if (i < 0 || i >= block_width || j < 0 || j >= block_height) return faded.PixelAt(x, y);
      const int32_t sx = test.bx + Sampled(i, block_width, test.cw);
      const int32_t sy = test.by + Sampled(j, block_height, test.ch);
      const bool inside = sx >= 0 && sx < test.W && sy >= 0 && sy < test.H;
      return inside ? source.PixelAt(sx, sy) : faded.PixelAt(x, y);
    });

    Proc(168)(context, display, picture, test.W, test.H, test.PartW, test.PartH, test.progress);
    EXPECT_TRUE(BitmapsEqual(expected, display));
  }
}

// The centre never shrinks below 2 x 2 pixels nor grows beyond the
// picture: the runs on pictures one pixel wide or high end on the Picture
// too, and nothing reads or writes past either bitmap.
TEST(Pixelate, WholeRunsOnTinyPicturesEndOnThePicture) {
  FrameContext context;
  for (const Size size : {Size{1, 1}, Size{2, 1}, Size{1, 3}, Size{3, 2}}) {
    for (const int32_t step : {3, 4}) {
      SCOPED_TRACE(::testing::Message() << size.W << "x" << size.H << " step " << step);
      Bitmap display = PatternBitmap(size.W, size.H, kFormat, kOldSalt);
      const Bitmap picture = PatternBitmap(size.W, size.H, kFormat, kPictureSalt);
      for (int32_t progress = 0; progress < EndProgress(step);) {
        const RevealedSize part = RevealedSizeAt(size.W, size.H, progress);
        progress = AdvanceProgress(progress, step);
        Proc(168)(context, display, picture, size.W, size.H, part.PartW, part.PartH, progress);
      }
      EXPECT_TRUE(BitmapsEqual(picture, display));
    }
  }
}

// ---------------------------------------------------------------------------
// The random reveals.

// Which item a pixel belongs to, and how many items there are.
struct RevealMember {
  int number;
  int32_t (*item)(int32_t x, int32_t y, Size size);
  int32_t (*count)(Size size);
};

constexpr RevealMember kReveals[] = {
    {169, [](int32_t x, int32_t y, Size s) { return (s.H - 1 - y) * s.W + x; }, [](Size s) { return s.W * s.H; }},
    {170, [](int32_t, int32_t y, Size s) { return s.H - 1 - y; }, [](Size s) { return s.H; }},
    {171, [](int32_t x, int32_t, Size) { return x; }, [](Size s) { return s.W; }},
};

constexpr uint32_t kHandle = 0x5EED1234;
constexpr uint32_t kUnrelatedSeed = 987654;

// The draws RandomInt(100) makes for the items, seeded with the handle.
std::vector<int32_t> Draws(uint32_t handle, int32_t count) {
  FrameContext context(0, handle);
  std::vector<int32_t> draws;
  for (int32_t item = 0; item < count; ++item) draws.push_back(RandomInt(context, 100));
  return draws;
}

// Frames at 30, 60 and then the end: each reveals the items drawn below its
// progress, so what one frame reveals the next keeps, and the end leaves
// every pixel, all four bytes, equal to the Picture. The shared generator
// is as it was after each call.
TEST(RandomReveal, RevealsTheItemsDrawnBelowProgressAndGrows) {
  FrameContext context;
  for (const RevealMember& member : kReveals) {
    for (const Size size : kSizes) {
      SCOPED_TRACE(::testing::Message() << "effect " << member.number << " " << size.W << "x" << size.H);
      Bitmap display = PatternBitmap(size.W, size.H, kFormat, kOldSalt);
      Bitmap picture = PatternBitmap(size.W, size.H, kFormat, kPictureSalt);
      context.SetPatternSeed(kHandle);
      const std::vector<int32_t> draws = Draws(kHandle, member.count(size));
      for (const int32_t progress : {30, 60, 100, 104}) {
        SCOPED_TRACE(::testing::Message() << "progress " << progress);
        context.SetRandomSeed(kUnrelatedSeed);
        Proc(member.number)(context, display, picture, size.W, size.H, 0, 0, progress);
        EXPECT_EQ(context.RandomSeed(), kUnrelatedSeed);
        const Bitmap expected = BitmapFrom(size.W, size.H, kFormat, [&](int32_t x, int32_t y) {
          const auto item = static_cast<std::size_t>(member.item(x, y, size));
          return draws[item] < progress ? PicturePixel(x, y) : OldPixel(x, y);
        });
        if (progress < 100) {
          // Partway through, some pixels show each picture.
          ASSERT_FALSE(SamePixels(expected, picture));
          ASSERT_FALSE(SamePixels(expected, PatternBitmap(size.W, size.H, kFormat, kOldSalt)));
        }
        EXPECT_TRUE(BitmapsEqual(expected, display));
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Channel Mix.

// The order the channels move in, from the handle: a first, then the first
// different draw, then the one left.
std::array<int, 3> ChannelOrder(uint32_t handle) {
  FrameContext context(0, handle);
  const int a = RandomInt(context, 3);
  int b = RandomInt(context, 3);
  while (b == a) b = RandomInt(context, 3);
  return {a, b, 3 - a - b};
}

// Each third of the run blends one channel, after taking the earlier ones
// whole; at 33 and 66 the weight is 256, so the moving channel arrives.
TEST(ChannelMix, MovesTheChannelsOneAfterAnotherInTheHandlesOrder) {
  FrameContext context;
  struct Case {
    int32_t progress;
    int moving;  // how many channels come before the blended one
    int32_t weight;
  };
  const Case cases[] = {{20, 0, 155}, {33, 0, 256}, {50, 1, 132}, {66, 1, 256}, {80, 2, 109}, {103, 2, 287}};
  std::set<std::array<int, 3>> orders_seen;
  // Handle 10 draws the first channel again twice before the second.
  for (const uint32_t handle : {3u, 10u, 12u, 0xDEADBEEFu}) {
    const std::array<int, 3> order = ChannelOrder(handle);
    orders_seen.insert(order);
    for (const Case& test : cases) {
      SCOPED_TRACE(::testing::Message() << "handle " << handle << " progress " << test.progress);
      Bitmap display = PatternBitmap(7, 5, kFormat, kOldSalt);
      Bitmap picture = PatternBitmap(7, 5, kFormat, kPictureSalt);
      context.SetPatternSeed(handle);
      context.SetRandomSeed(kUnrelatedSeed);
      Proc(172)(context, display, picture, 7, 5, 0, 0, test.progress);
      EXPECT_EQ(context.RandomSeed(), kUnrelatedSeed);
      const Bitmap expected = BitmapFrom(7, 5, kFormat, [&](int32_t x, int32_t y) {
        uint32_t pixel = OldPixel(x, y);
        const uint32_t incoming = PicturePixel(x, y);
        for (int done = 0; done < test.moving; ++done)
          pixel = WithByte(pixel, order[done], ByteOf(incoming, order[done]));
        const int blended = order[test.moving];
        return WithByte(pixel, blended, Blended(ByteOf(pixel, blended), ByteOf(incoming, blended), test.weight));
      });
      EXPECT_TRUE(BitmapsEqual(expected, display));
    }
  }
  // The handles chosen lead to more than one order, so the handle matters.
  EXPECT_GT(orders_seen.size(), 1u);
}

// A picture without pixels has no pixel memory at all: every member
// completes without reaching for any.
TEST(PixelEffects, PicturesWithoutPixelsDrawNothing) {
  FrameContext context;
  for (const int number : {119, 168, 169, 170, 171, 172}) {
    for (const Size size : {Size{0, 3}, Size{3, 0}, Size{0, 0}}) {
      for (const int32_t progress : {50, 104}) {
        SCOPED_TRACE(::testing::Message()
                     << "effect " << number << " " << size.W << "x" << size.H << " progress " << progress);
        Bitmap display(size.W, size.H, kFormat);
        const Bitmap picture(size.W, size.H, kFormat);
        // The sanitizer runs show any access; there is nothing to compare.
        Proc(number)(context, display, picture, size.W, size.H, size.W, size.H, progress);
      }
    }
  }
}

}  // namespace
}  // namespace orvanta
