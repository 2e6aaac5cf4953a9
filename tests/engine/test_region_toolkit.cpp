// SPDX-License-Identifier: MIT
#include "engine/region_toolkit.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

namespace orvanta {
namespace {

// Checks the tools for building regions: a list that collects rectangles, tracks their bounds and
// becomes a region on request, and polygons converted to pixel rows. Their results are compared
// with regions joined from plain rectangles by RegionOfRects. The remaining tests cover length,
// rounding and angle helpers at the limits of their number types.
constexpr int32_t kLargest = std::numeric_limits<int32_t>::max();
constexpr int32_t kSmallest = std::numeric_limits<int32_t>::min();

// Joins the rectangles one by one, with region as both source and target, so overlaps count once
// and an empty list gives an empty region.
Region RegionOfRects(std::initializer_list<Rect> rects) {
  Region region;
  for (const Rect& rect : rects) CombineRgn(region, region, Region(rect), RegionOp::Or);
  return region;
}

TEST(TComplexRegion, GivesNoRegionUntilARectangleIsAdded) {
  FrameContext context;
  TComplexRegion builder;
  EXPECT_FALSE(builder.CreateRegion(context).has_value());
  EXPECT_EQ(builder.Count(), 0);
  // The bounds of an empty list are inside out, so the first rectangle replaces all four sides by
  // plain minimum and maximum. The low value is -kLargest, which is one above kSmallest.
  EXPECT_EQ(builder.Bounds(), (Rect{kLargest, kLargest, -kLargest, -kLargest}));

  builder.AddRect(1, 2, 3, 4);
  builder.Reset();
  EXPECT_FALSE(builder.CreateRegion(context).has_value());
  EXPECT_EQ(builder.Count(), 0);
  EXPECT_EQ(builder.Bounds(), (Rect{kLargest, kLargest, -kLargest, -kLargest}));
}

TEST(TComplexRegion, OneRectangleSetsTheBoundsAndTheRegion) {
  FrameContext context;
  TComplexRegion builder;
  builder.AddRect(10, 20, 30, 40);
  EXPECT_EQ(builder.Bounds(), (Rect{10, 20, 30, 40}));
  const std::optional<Region> region = builder.CreateRegion(context);
  ASSERT_TRUE(region.has_value());
  EXPECT_EQ(*region, Region(Rect{10, 20, 30, 40}));
}

// 501 rectangles take the list past its first growth.
TEST(TComplexRegion, KeepsEveryRectangleInOrderAsItGrows) {
  TComplexRegion builder;
  for (int32_t index = 0; index < 500; ++index) builder.AddRect(index, 0, index + 1, index + 1);
  // This last rectangle alone pulls the left and top bounds to -5; the 500 before it set right and
  // bottom to 500.
  builder.AddRect(-5, -5, -4, -4);
  ASSERT_EQ(builder.Count(), 501);
  // The view is taken after the last AddRect, so no later growth of the list can outdate it.
  const std::span<const Rect> rects = builder.Rectangles();
  for (int32_t index = 0; index < 500; ++index) {
    ASSERT_EQ(rects[static_cast<std::size_t>(index)], (Rect{index, 0, index + 1, index + 1})) << index;
  }
  EXPECT_EQ(rects[500], (Rect{-5, -5, -4, -4}));
  EXPECT_EQ(builder.Bounds(), (Rect{-5, -5, 500, 500}));
}

// Inverted rectangles are kept as given and widen the bounds, yet add no
// pixels; the builder can be asked again after more rectangles.
TEST(TComplexRegion, InvertedRectanglesWidenTheBoundsButAddNothing) {
  FrameContext context;
  TComplexRegion builder;
  builder.AddRect(50, 5, 40, 60);  // right < left
  builder.AddRect(0, 30, 10, 25);  // bottom < top
  // Each side is taken as given, without swapping: left is min(50, 0) = 0 and right is max(40, 10)
  // = 40, so the 50 does not count as a right edge.
  EXPECT_EQ(builder.Bounds(), (Rect{0, 5, 40, 60}));
  EXPECT_EQ(builder.Rectangles()[0], (Rect{50, 5, 40, 60}));
  EXPECT_EQ(builder.Rectangles()[1], (Rect{0, 30, 10, 25}));
  std::optional<Region> region = builder.CreateRegion(context);
  // A list with rectangles but no pixels gives an empty region, unlike a list without rectangles,
  // which gives no region.
  ASSERT_TRUE(region.has_value());
  EXPECT_TRUE(region->IsEmpty());

  builder.AddRect(10, 10, 20, 20);
  builder.AddRect(15, 15, 25, 25);
  builder.AddRect(20, 10, 20, 90);  // empty
  region = builder.CreateRegion(context);
  ASSERT_TRUE(region.has_value());
  EXPECT_EQ(*region, RegionOfRects({{10, 10, 20, 20}, {15, 15, 25, 25}}));
  // Building a region does not use up the list: the two inverted rectangles and the empty one are
  // still counted.
  EXPECT_EQ(builder.Count(), 5);
}

// Row y's centre line y + 0.5 meets the hypotenuse at x = 3.5 - y; centres
// on that right boundary are outside.
TEST(PolygonRegion, BuildsATriangleAndIgnoresATrailingOddValue) {
  FrameContext context;
  // In row 0 the boundary is at x = 3.5, exactly the centre of pixel 3, so the row ends at 3. Row
  // 3 would meet it at 0.5, the centre of pixel 0, and stays empty.
  const Region expected = RegionOfRects({{0, 0, 3, 1}, {0, 1, 2, 2}, {0, 2, 1, 3}});
  EXPECT_EQ(PolygonRegion(context, {0, 0, 4, 0, 0, 4}), expected);
  EXPECT_EQ(PolygonRegion(context, {0, 0, 4, 0, 0, 4, 99}), expected);
  const std::vector<int32_t> coordinates{0, 0, 4, 0, 0, 4};
  // The clip starts at x = 1, which shortens the first two rows and removes the third, whose only
  // pixel is at x = 0.
  EXPECT_EQ(PolygonRegion(context, coordinates, Rect{1, 0, 10, 10}), RegionOfRects({{1, 0, 3, 1}, {1, 1, 2, 2}}));
}

// The cases are no points, one point repeated, three points on a line and only two points.
TEST(PolygonRegion, EnclosingNoAreaGivesAnEmptyRegion) {
  FrameContext context;
  EXPECT_TRUE(PolygonRegion(context, {}).IsEmpty());
  EXPECT_TRUE(PolygonRegion(context, {5, 5, 5, 5, 5, 5}).IsEmpty());
  EXPECT_TRUE(PolygonRegion(context, {0, 0, 10, 10, 20, 20}).IsEmpty());
  EXPECT_TRUE(PolygonRegion(context, {0, 0, 10, 10}).IsEmpty());
}

TEST(ScaledHypot, IsTheLengthWithoutOverflow) {
  EXPECT_EQ(ScaledHypot(3, 4), 5);
  EXPECT_EQ(ScaledHypot(0, -7), 7);
  EXPECT_EQ(ScaledHypot(-7, 0), 7);
  EXPECT_EQ(ScaledHypot(0, 0), 0);
  // This needs a long double with a wider range than double. The result, about 1.4e4900, still
  // fits although the squares do not.
  const long double huge = 1e4900L;  // its square is far beyond the range
  EXPECT_NEAR(static_cast<double>(ScaledHypot(huge, huge) / huge), std::numbers::sqrt2, 1e-15);
}

TEST(SaturatingCeil, RoundsUpToAWhole32BitNumber) {
  struct Case {
    long double value;
    int32_t expected;
  };
  // Rounding goes towards positive infinity, so -1.5 gives -1 and even 1e-30 gives 1. Values
  // beyond 32 bits stop at the nearest limit and NaN gives 0, since converting either directly to
  // an integer is undefined in C++.
  const Case cases[] = {
      {2.1L, 3},
      {2.0L, 2},
      {-1.5L, -1},
      {-0.5L, 0},
      {0.0L, 0},
      {1e-30L, 1},
      {-2.0L, -2},
      {2147483646.5L, kLargest},
      {1e12L, kLargest},
      {-1e12L, kSmallest},
      {-2147483647.5L, -2147483647},
      {std::numeric_limits<long double>::quiet_NaN(), 0},
  };
  for (const Case& test : cases)
    EXPECT_EQ(SaturatingCeil(test.value), test.expected) << static_cast<double>(test.value);
}

TEST(SinCos, GivesSineAndCosineOfOneAngle) {
  const auto [up_sine, up_cosine] = SinCos(-std::numbers::pi_v<long double> / 2);
  EXPECT_EQ(up_sine, -1);
  // The tolerance demands long double precision: pi / 2 rounded to double has a cosine of about
  // 6e-17, which would fail.
  EXPECT_NEAR(static_cast<double>(up_cosine), 0, 1e-18);
  const auto [sine, cosine] = SinCos(std::numbers::pi_v<long double> / 6);
  EXPECT_NEAR(static_cast<double>(sine), 0.5, 1e-18);
  // The expected value is itself computed in double, so the tolerance is wider here.
  EXPECT_NEAR(static_cast<double>(cosine), std::numbers::sqrt3 / 2, 1e-15);
}

}  // namespace
}  // namespace orvanta
