#include "tests/support/bitmap_testing.h"

#include <sstream>

namespace orvanta::testing {

uint32_t PatternPixel(int32_t x, int32_t y, PixelFormat format, uint32_t salt) {
  // A cheap integer hash keeps neighbouring pixels far apart in value.
  uint32_t h = static_cast<uint32_t>(x) * 0x9E3779B1u ^ static_cast<uint32_t>(y) * 0x85EBCA77u ^ salt * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return format == PixelFormat::Bits32 ? h : (h & 0x00FFFFFFu);
}

Bitmap PatternBitmap(int32_t width, int32_t height, PixelFormat format, uint32_t salt) {
  return BitmapFrom(width, height, format,
                    [&](int32_t x, int32_t y) { return PatternPixel(x, y, format, salt); });
}

Bitmap BitmapFrom(int32_t width, int32_t height, PixelFormat format,
                  const std::function<uint32_t(int32_t x, int32_t y)>& expected) {
  Bitmap bitmap(width, height, format);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) bitmap.SetPixelAt(x, y, expected(x, y));
  }
  return bitmap;
}

::testing::AssertionResult BitmapsEqual(const Bitmap& expected, const Bitmap& actual) {
  if (expected.Width() != actual.Width() || expected.Height() != actual.Height() ||
      expected.Format() != actual.Format()) {
    return ::testing::AssertionFailure()
           << "bitmaps differ in shape: expected " << expected.Width() << "x" << expected.Height() << "@"
           << static_cast<int>(expected.Format()) << ", actual " << actual.Width() << "x" << actual.Height() << "@"
           << static_cast<int>(actual.Format());
  }
  int64_t differing = 0;
  std::ostringstream first;
  for (int32_t y = 0; y < expected.Height(); ++y) {
    for (int32_t x = 0; x < expected.Width(); ++x) {
      const uint32_t e = expected.PixelAt(x, y);
      const uint32_t a = actual.PixelAt(x, y);
      if (e != a && differing++ == 0) {
        first << std::hex << "first at (" << std::dec << x << ", " << y << "): expected 0x" << std::hex << e
              << ", actual 0x" << a;
      }
    }
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differing << " pixels differ; " << first.str();
}

}  // namespace orvanta::testing
