// SPDX-License-Identifier: MIT
// The fit's fixed-point resampler against a double-precision one written
// from the filters' definitions.
#include "tools/resample.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "tests/support/bitmap_testing.h"
#include "tests/support/lanczos_reference.h"
#include "tools/fit.h"

namespace orvanta {
namespace {

// Smooth shading, fine stripes near the result's limit and hard edges: what
// photos have and what a resampler gets wrong first.
uint32_t Scene(int32_t x, int32_t y) {
  const double fine = 127.5 + 127.5 * std::sin(x * 0.9 + y * 0.35);
  const auto blue = static_cast<uint32_t>(fine);
  const auto green = static_cast<uint32_t>((x * 7 + y * 3) % 256);
  const uint32_t red = ((x / 9 + y / 13) % 2) != 0 ? 230u : 20u;
  return blue | green << 8 | red << 16;
}

struct Case {
  const char* what;
  int32_t source_width, source_height;
  PixelFormat format;
  int32_t width, height;
};

TEST(Resample, FitMatchesTheDoublePrecisionFilter) {
  const Case cases[] = {
      {"shrink by 2.08, as 12 MP to 1080p", 400, 300, PixelFormat::Bits24, 192, 108},
      {"shrink by 1.04 with a half-pixel crop, as after a 1/2 decode", 200, 150, PixelFormat::Bits24, 192, 108},
      {"enlarge by 1.8", 107, 60, PixelFormat::Bits24, 192, 108},
      {"32-bit source", 300, 200, PixelFormat::Bits32, 128, 128},
      {"shrink by 16, a contact-sheet tile", 640, 480, PixelFormat::Bits24, 40, 30},
  };
  for (const Case& c : cases) {
    const Bitmap source = testing::BitmapFrom(c.source_width, c.source_height, c.format, Scene);
    const Bitmap fitted = cli::FitToCover(source, c.width, c.height);
    ASSERT_EQ(fitted.Width(), c.width) << c.what;
    ASSERT_EQ(fitted.Height(), c.height) << c.what;
    EXPECT_EQ(fitted.Format(), PixelFormat::Bits24) << c.what;
    const double step =
        std::min(static_cast<double>(c.source_width) / c.width, static_cast<double>(c.source_height) / c.height);
    const double left = (c.source_width - c.width * step) / 2, top = (c.source_height - c.height * step) / 2;
    const std::vector<double> reference = testing::ReferenceResample(source, left, top, step, step, c.width, c.height);
    // Rounding to 8 bits alone costs 59 dB; a misplaced tap or a pass
    // rounded too early falls well below 55.
    EXPECT_GT(testing::Psnr(fitted, reference), 55.0) << c.what;

    // Weights that do not sum to one, or edges that are not repeated, show
    // on a flat picture as a changed colour.
    const Bitmap flat =
        testing::BitmapFrom(c.source_width, c.source_height, c.format, [](int32_t, int32_t) { return 0x7F10E0u; });
    EXPECT_TRUE(testing::BitmapsEqual(
        testing::BitmapFrom(c.width, c.height, PixelFormat::Bits24, [](int32_t, int32_t) { return 0x7F10E0u; }),
        cli::FitToCover(flat, c.width, c.height)))
        << c.what;
  }
}

TEST(Resample, WholeStepsAtPixelCentresCopyExactly) {
  // Step 1 from (3, 2): Catmull-Rom is 1 at 0 and 0 at the other samples.
  const Bitmap source = testing::BitmapFrom(20, 10, PixelFormat::Bits24, Scene);
  const Bitmap window = cli::Resample(source, 3, 2, 1.0, 12, 6);
  EXPECT_TRUE(
      testing::BitmapsEqual(testing::BitmapFrom(12, 6, PixelFormat::Bits24,
                                                [&](int32_t x, int32_t y) { return source.PixelAt(x + 3, y + 2); }),
                            window));
}

}  // namespace
}  // namespace orvanta
