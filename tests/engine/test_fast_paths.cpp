// SPDX-License-Identifier: MIT
// The fast paths of the pixel effects against the plain per-pixel rule they
// replace, on the inputs where a shortcut could part ways with it: every
// pair of bytes, weights far outside 0 to 256, and rotations whose fixed-
// point sums wrap around in 32 bits.

#include <cstdint>
#include <numbers>

#include <gtest/gtest.h>

#include "engine/effects/pivots_pushes.h"
#include "engine/effects/pixel_effects.h"
#include "engine/region_toolkit.h"
#include "platform/int32.h"
#include "platform/muldiv.h"
#include "platform/raster.h"
#include "platform/region.h"
#include "tests/support/bitmap_testing.h"

namespace orvanta {
namespace {

using testing::BitmapFrom;
using testing::BitmapsEqual;
using testing::PatternBitmap;

// A 257 x 256 pair holding every (shown, incoming) byte pair in each colour
// channel; the odd width leaves a tail of pixels past any block of four.
constexpr int32_t kPairWidth = 257, kPairHeight = 256;

uint32_t ShownPixel(int32_t x, int32_t) { return static_cast<uint32_t>(x % 256) * 0x010101u | 0xA5000000u; }
uint32_t IncomingPixel(int32_t x, int32_t y) {
  return (static_cast<uint32_t>(y) * 0x010101u ^ static_cast<uint32_t>(x / 256) * 0x00FF00u) | 0x5A000000u;
}

TEST(FadeFastPath, EveryBytePairFollowsTheBlendStepAtAnyWeight) {
  FrameContext context;
  const Bitmap shown = BitmapFrom(kPairWidth, kPairHeight, PixelFormat::Bits32, ShownPixel);
  const Bitmap incoming = BitmapFrom(kPairWidth, kPairHeight, PixelFormat::Bits32, IncomingPixel);
  for (int32_t progress : {0, 1, 37, 50, 100, 104, 157, -1, -250, 12800, 25700, 1000000, INT32_MAX, INT32_MIN}) {
    SCOPED_TRACE(progress);
    const int32_t k = MulDiv(256, progress, 100);
    const Bitmap expected = BitmapFrom(kPairWidth, kPairHeight, PixelFormat::Bits32, [&](int32_t x, int32_t y) {
      const uint32_t d = ShownPixel(x, y), s = IncomingPixel(x, y);
      uint32_t pixel = d & 0xFF000000u;
      for (int shift = 0; shift < 24; shift += 8) {
        pixel |= uint32_t{BlendStep(static_cast<uint8_t>(d >> shift), static_cast<uint8_t>(s >> shift), k)} << shift;
      }
      return pixel;
    });
    Bitmap display = shown;
    Fade(context, display, incoming, kPairWidth, kPairHeight, 0, 0, progress);
    EXPECT_TRUE(BitmapsEqual(expected, display));
  }
}

// The rotation's rule pixel by pixel, every sum formed by multiplying
// rather than adding along the row.
Bitmap ExpectedRotation(const Bitmap& old_picture, const Bitmap& picture, int32_t Px, int32_t Py, long double angle) {
  const auto [sine, cosine] = SinCos(-angle);
  const auto S = static_cast<int32_t>(sine * 65536);
  const auto C = static_cast<int32_t>(cosine * 65536);
  return BitmapFrom(old_picture.Width(), old_picture.Height(), PixelFormat::Bits32, [&](int32_t x, int32_t y) {
    const int32_t dx = WrapSub(WrapAdd(x, 1), Px);
    const int32_t dv = WrapSub(WrapAdd(Py, 1), y);
    const int32_t sx = WrapAdd(Px, ShiftRightFloor(WrapSub(WrapMul(dx, C), WrapMul(dv, S)), 16));
    const int32_t sy = WrapSub(Py, ShiftRightFloor(WrapAdd(WrapMul(dx, S), WrapMul(dv, C)), 16));
    const bool inside = sx >= 0 && sx < picture.Width() && sy >= 0 && sy < picture.Height();
    return inside ? picture.PixelAt(sx, sy) : old_picture.PixelAt(x, y);
  });
}

TEST(RotationFastPath, MatchesThePerPixelRuleAlsoWhereSumsWrap) {
  FrameContext context;
  struct RotationCase {
    const char* name;
    int32_t width, height, Px, Py;
    long double angle;
  };
  constexpr long double kPi = std::numbers::pi_v<long double>;
  const RotationCase cases[] = {
      {"pivot at the top left, an eighth turn", 13, 9, -1, -1, kPi / 8},
      {"pivot at the bottom right, nearly a quarter turn", 12, 7, 12, 7, -kPi * 49 / 100},
      {"no turn at all", 9, 6, -1, 6, 0},
      {"a half turn about the centre", 11, 8, 5, 4, kPi},
      {"an exact quarter turn", 10, 10, -1, 10, kPi / 2},
      // A quarter turn about (32768, 32768) maps the top row from Picture
      // column 1 only after its sums wrap around.
      {"a far pivot whose sums wrap on the top row", 8, 6, 32768, 32768, kPi / 2},
      {"a pivot near the end of the range", 8, 5, INT32_MAX - 3, INT32_MIN + 2, kPi / 3},
      // Wide enough to be drawn in tiles, past the 1024 columns and 128
      // rows of one.
      {"a small turn over several tiles", 2100, 140, -1, -1, -kPi / 60},
      {"a steep turn over several tiles", 2100, 140, 2100, -1, kPi * 2 / 5},
      // Too wide for the vector walks' 16-bit columns.
      {"a Picture wider than 2^15", 32770, 3, -1, 3, kPi / 90},
  };
  for (const RotationCase& rotation : cases) {
    SCOPED_TRACE(rotation.name);
    const Bitmap old_picture = PatternBitmap(rotation.width, rotation.height, PixelFormat::Bits32, 3);
    const Bitmap picture = PatternBitmap(rotation.width, rotation.height, PixelFormat::Bits32, 4);
    Bitmap display = old_picture;
    RotatePicture(context, display, picture, rotation.Px, rotation.Py, rotation.angle);
    EXPECT_TRUE(
        BitmapsEqual(ExpectedRotation(old_picture, picture, rotation.Px, rotation.Py, rotation.angle), display));
  }
}

// A Display of 32 MB and more is written past the caches in aligned 32-byte
// words, an odd width starting every row at another offset from a boundary:
// its top rows against the same rotation on a Display of those rows alone,
// written through the caches (and checked against the rule above).
TEST(RotationFastPath, StreamedPastTheCachesDrawsWhatTheCachedWalkDraws) {
  FrameContext context;
  constexpr int32_t kWidth = 4099, kHeight = 2047, kTopRows = 600;
  constexpr long double kAngle = std::numbers::pi_v<long double> / 7;
  const Bitmap picture = PatternBitmap(kWidth, kHeight, PixelFormat::Bits32, 4);
  Bitmap streamed = PatternBitmap(kWidth, kHeight, PixelFormat::Bits32, 3);
  Bitmap cached(kWidth, kTopRows, PixelFormat::Bits32);
  BitBlt(context, cached, 0, 0, kWidth, kTopRows, streamed, 0, 0);
  RotatePicture(context, streamed, picture, -1, -1, kAngle);
  RotatePicture(context, cached, picture, -1, -1, kAngle);
  Bitmap streamed_top(kWidth, kTopRows, PixelFormat::Bits32);
  BitBlt(context, streamed_top, 0, 0, kWidth, kTopRows, streamed, 0, 0);
  EXPECT_TRUE(BitmapsEqual(cached, streamed_top));
}

// The stretch's nearest-neighbour rule pixel by pixel, reading an unchanged
// copy of the source: destination offset i along an axis of |extent| lines
// reads source offset floor((2i + 1) |source extent| / (2 |extent|)).
struct StretchCase {
  const char* name;
  PixelFormat format;
  bool within_one_bitmap;
  bool clipped;
  int32_t x, y, w, h, sx, sy, sw, sh;
};

int64_t SourceLine(int64_t line, int32_t origin, int32_t extent, int32_t source_origin, int32_t source_extent) {
  const int64_t offset = extent > 0 ? line - origin : origin - line;
  const int64_t count = extent > 0 ? extent : -int64_t{extent};
  const int64_t source_count = source_extent > 0 ? source_extent : -int64_t{source_extent};
  if (offset < 0 || offset >= count) return -1;
  const int64_t mapped = (2 * offset + 1) * source_count / (2 * count);
  return source_extent > 0 ? source_origin + mapped : source_origin - mapped;
}

Bitmap ExpectedStretch(const Bitmap& before, const Bitmap& source, const Region* clip, const StretchCase& c) {
  return BitmapFrom(before.Width(), before.Height(), before.Format(), [&](int32_t x, int32_t y) {
    const int64_t column = SourceLine(x, c.x, c.w, c.sx, c.sw);
    const int64_t row = SourceLine(y, c.y, c.h, c.sy, c.sh);
    const bool inside = column >= 0 && column < source.Width() && row >= 0 && row < source.Height();
    const bool let_through = clip == nullptr || clip->Contains(x, y);
    return inside && let_through ? source.PixelAt(static_cast<int32_t>(column), static_cast<int32_t>(row))
                                 : before.PixelAt(x, y);
  });
}

// Rows wide enough for several groups of four (and runs of 8 and 32 pixels
// where AVX2 copies them), at both formats: magnified,
// shrunk a little (groups used) and a lot (groups refused), mirrored, and a
// squeeze of one bitmap onto itself row by row, also through a clip.
TEST(StretchFastPath, MatchesThePerPixelRule) {
  FrameContext context;
  const StretchCase cases[] = {
      {"magnified, 24 bits", PixelFormat::Bits24, false, false, 0, 0, 37, 9, 3, 1, 25, 6},
      {"magnified, 32 bits", PixelFormat::Bits32, false, false, 1, 0, 36, 9, 0, 2, 23, 5},
      {"shrunk a little, 24 bits", PixelFormat::Bits24, false, false, 2, 0, 30, 8, 0, 0, 37, 9},
      {"shrunk a lot, 32 bits", PixelFormat::Bits32, false, false, 0, 1, 10, 7, 0, 0, 37, 9},
      {"shrunk a lot, 24 bits", PixelFormat::Bits24, false, false, 3, 0, 40, 9, 1, 0, 72, 9},
      {"mirrored, 24 bits", PixelFormat::Bits24, false, false, 35, 0, -30, 9, 2, 0, 25, 9},
      {"squeezed onto itself, 24 bits", PixelFormat::Bits24, true, false, 10, 0, 27, 9, 0, 0, 37, 9},
      {"squeezed onto itself, 32 bits", PixelFormat::Bits32, true, false, 0, 0, 29, 9, 0, 0, 37, 9},
      {"squeezed onto itself through a clip", PixelFormat::Bits24, true, true, 10, 0, 27, 9, 0, 0, 37, 9},
      // Written within each row, right to left and left to right, up to its
      // last byte: a little (the pixels read in 16-byte groups) and a lot
      // (each pixel read on its own).
      {"squeezed right onto itself, 24 bits", PixelFormat::Bits24, true, false, 5, 0, 70, 9, 0, 0, 75, 9},
      {"squeezed left onto itself, 24 bits", PixelFormat::Bits24, true, false, 0, 0, 70, 9, 0, 0, 75, 9},
      {"squeezed hard right onto itself, 24 bits", PixelFormat::Bits24, true, false, 35, 0, 40, 9, 0, 0, 75, 9},
      {"squeezed hard left onto itself, 24 bits", PixelFormat::Bits24, true, false, 0, 0, 40, 9, 0, 0, 75, 9},
  };
  for (const StretchCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bitmap destination = PatternBitmap(75, 9, c.format, 5);
    const Bitmap other = PatternBitmap(75, 9, c.format, 6);
    const Bitmap before = destination;
    const Bitmap source_before = c.within_one_bitmap ? destination : other;
    Region clip = CreateRectRgn(3, 0, 15, 9);
    CombineRgn(clip, clip, CreateRectRgn(20, 2, 33, 7), RegionOp::Or);
    const Bitmap expected = ExpectedStretch(before, source_before, c.clipped ? &clip : nullptr, c);
    Surface surface(destination);
    if (c.clipped) SelectClipRgn(surface, &clip);
    StretchBlt(context, surface, c.x, c.y, c.w, c.h, c.within_one_bitmap ? destination : other, c.sx, c.sy, c.sw, c.sh);
    EXPECT_TRUE(BitmapsEqual(expected, destination));
  }
}

}  // namespace
}  // namespace orvanta
