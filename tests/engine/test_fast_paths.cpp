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
#include "tests/support/bitmap_testing.h"

namespace orvanta {
namespace {

using testing::BitmapFrom;
using testing::BitmapsEqual;
using testing::PatternBitmap;
using testing::PatternPixel;

// A 257 x 256 pair holding every (shown, incoming) byte pair in each colour
// channel; the odd width leaves a tail of pixels past any block of four.
constexpr int32_t kPairWidth = 257, kPairHeight = 256;

uint32_t ShownPixel(int32_t x, int32_t) { return static_cast<uint32_t>(x % 256) * 0x010101u | 0xA5000000u; }
uint32_t IncomingPixel(int32_t x, int32_t y) {
  return (static_cast<uint32_t>(y) * 0x010101u ^ static_cast<uint32_t>(x / 256) * 0x00FF00u) | 0x5A000000u;
}

TEST(FadeFastPath, EveryBytePairFollowsTheBlendStepAtAnyWeight) {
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
    Fade(display, incoming, kPairWidth, kPairHeight, 0, 0, progress);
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
  };
  for (const RotationCase& rotation : cases) {
    SCOPED_TRACE(rotation.name);
    const Bitmap old_picture = PatternBitmap(rotation.width, rotation.height, PixelFormat::Bits32, 3);
    const Bitmap picture = PatternBitmap(rotation.width, rotation.height, PixelFormat::Bits32, 4);
    Bitmap display = old_picture;
    RotatePicture(display, picture, rotation.Px, rotation.Py, rotation.angle);
    EXPECT_TRUE(BitmapsEqual(ExpectedRotation(old_picture, picture, rotation.Px, rotation.Py, rotation.angle), display));
  }
}

}  // namespace
}  // namespace orvanta
