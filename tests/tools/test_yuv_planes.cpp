// SPDX-License-Identifier: MIT
// The y4m output's colour conversion against BT.601 written from its
// definition in floating point.
#include "tools/outputs/yuv_planes.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/bitmap_testing.h"

namespace orvanta {
namespace {
using cli::Chroma;

// Studio range: luma 16 to 235, chroma 16 to 240 around 128, from the
// BT.601 weights of red, green and blue.
struct Yuv {
  double y, cb, cr;
};
Yuv Bt601(double r, double g, double b) {
  const double luma = 0.299 * r + 0.587 * g + 0.114 * b;
  return {16 + 219 * luma / 255, 128 + 224 * (b - luma) / (1.772 * 255), 128 + 224 * (r - luma) / (1.402 * 255)};
}

struct Frame {
  std::vector<uint8_t> bytes;
  cli::YuvPlanes planes;
  int32_t chroma_width;
};

Frame Convert(const Bitmap& picture, Chroma chroma) {
  const auto luma = static_cast<std::size_t>(picture.Width()) * picture.Height();
  const int32_t chroma_width = cli::ChromaSize(picture.Width(), chroma);
  const auto chroma_bytes = static_cast<std::size_t>(chroma_width) * cli::ChromaSize(picture.Height(), chroma);
  Frame frame{std::vector<uint8_t>(luma + 2 * chroma_bytes), {}, chroma_width};
  frame.planes = {frame.bytes.data(), frame.bytes.data() + luma, frame.bytes.data() + luma + chroma_bytes};
  cli::ToYuv(picture, chroma, frame.planes);
  return frame;
}

// Colours every 15 steps of each channel, one per pixel.
uint32_t Sweep(int32_t x, int32_t y) {
  const auto index = static_cast<uint32_t>(y * 72 + x);
  return (index % 18) * 15 | (index / 18 % 18) * 15 << 8 | (index / 324 % 18) * 15 << 16;
}

TEST(YuvPlanes, FullChromaFollowsBt601) {
  for (const PixelFormat format : {PixelFormat::Bits24, PixelFormat::Bits32}) {
    const Bitmap picture = testing::BitmapFrom(72, 81, format, Sweep);
    const Frame frame = Convert(picture, Chroma::Yuv444);
    for (int32_t y = 0; y < picture.Height(); ++y) {
      for (int32_t x = 0; x < picture.Width(); ++x) {
        const uint32_t pixel = picture.PixelAt(x, y);
        const Yuv expected = Bt601(pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF);
        const std::size_t at = static_cast<std::size_t>(y) * picture.Width() + x;
        ASSERT_NEAR(frame.planes.luma[at], expected.y, 1.0) << std::hex << pixel;
        ASSERT_NEAR(frame.planes.blue[at], expected.cb, 1.0) << std::hex << pixel;
        ASSERT_NEAR(frame.planes.red[at], expected.cr, 1.0) << std::hex << pixel;
      }
    }
  }
  // Black and white are the ends of the studio range, and pure red and
  // blue land on the standard's codes exactly.
  struct Corner {
    uint32_t colour;  // 0xRRGGBB, as PixelAt reads it
    uint8_t y, cb, cr;
  };
  const Corner corners[] = {
      {0x000000, 16, 128, 128},
      {0xFFFFFF, 235, 128, 128},
      {0xFF0000, 82, 90, 240},
      {0x0000FF, 41, 240, 110},
  };
  for (const Corner& corner : corners) {
    const Frame frame =
        Convert(testing::BitmapFrom(1, 1, PixelFormat::Bits24, [&](int32_t, int32_t) { return corner.colour; }),
                Chroma::Yuv444);
    EXPECT_EQ(frame.planes.luma[0], corner.y) << std::hex << corner.colour;
    EXPECT_EQ(frame.planes.blue[0], corner.cb) << std::hex << corner.colour;
    EXPECT_EQ(frame.planes.red[0], corner.cr) << std::hex << corner.colour;
  }
}

TEST(YuvPlanes, SubsampledChromaIsTheBlockMeanAndOddEdgesAverageWhatTheyHave) {
  // Odd on both sides: the last chroma column and row cover one pixel
  // column or row, the corner a single pixel.
  for (const PixelFormat format : {PixelFormat::Bits24, PixelFormat::Bits32}) {
    const Bitmap picture = testing::BitmapFrom(71, 33, format, Sweep);
    const Frame frame = Convert(picture, Chroma::Yuv420);
    for (int32_t cy = 0; cy < (picture.Height() + 1) / 2; ++cy) {
      for (int32_t cx = 0; cx < frame.chroma_width; ++cx) {
        double r = 0, g = 0, b = 0;
        int n = 0;
        for (int32_t y = 2 * cy; y < std::min(2 * cy + 2, picture.Height()); ++y) {
          for (int32_t x = 2 * cx; x < std::min(2 * cx + 2, picture.Width()); ++x, ++n) {
            const uint32_t pixel = picture.PixelAt(x, y);
            r += pixel >> 16 & 0xFF, g += pixel >> 8 & 0xFF, b += pixel & 0xFF;
          }
        }
        const Yuv expected = Bt601(r / n, g / n, b / n);
        const std::size_t at = static_cast<std::size_t>(cy) * frame.chroma_width + cx;
        // The mean is rounded to 8 bits before it is converted.
        ASSERT_NEAR(frame.planes.blue[at], expected.cb, 1.5) << cx << ", " << cy;
        ASSERT_NEAR(frame.planes.red[at], expected.cr, 1.5) << cx << ", " << cy;
      }
    }
    const uint32_t corner = picture.PixelAt(70, 32);
    EXPECT_NEAR(frame.planes.luma[32 * 71 + 70], Bt601(corner >> 16, corner >> 8 & 0xFF, corner & 0xFF).y, 1.0);
  }
}

}  // namespace
}  // namespace orvanta
