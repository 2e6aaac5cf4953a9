// SPDX-License-Identifier: MIT
#include "platform/region.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace orvanta {
namespace {

// Every region is checked against a mask computed pixel by pixel from the
// shape's definition, never from the scan conversion's own arithmetic.

__extension__ typedef __int128 Signed128;

constexpr int32_t kLargest = std::numeric_limits<int32_t>::max();
constexpr int32_t kSmallest = std::numeric_limits<int32_t>::min();

using PixelTest = std::function<bool(int32_t x, int32_t y)>;

// The pixels of a window that a reference test accepts.
struct Mask {
  Rect window;
  std::vector<bool> inside;

  Mask(const Rect& area, const PixelTest& test) : window(area) {
    for (int32_t y = area.top; y < area.bottom; ++y) {
      for (int32_t x = area.left; x < area.right; ++x) inside.push_back(test(x, y));
    }
  }
  bool At(int32_t x, int32_t y) const {
    return inside[static_cast<std::size_t>((y - window.top) * (window.right - window.left) + (x - window.left))];
  }
};

// The region with exactly the mask's pixels, built from row runs by region
// union, so it is in the banded form region arithmetic produces.
Region RegionOfMask(const Mask& mask) {
  Region region;
  for (int32_t y = mask.window.top; y < mask.window.bottom; ++y) {
    for (int32_t x = mask.window.left; x < mask.window.right;) {
      if (!mask.At(x, y)) {
        ++x;
        continue;
      }
      const int32_t start = x;
      while (x < mask.window.right && mask.At(x, y)) ++x;
      CombineRgn(region, region, Region(Rect{start, y, x, y + 1}), RegionOp::Or);
    }
  }
  return region;
}

std::string Describe(const Rect& rect) {
  return "(" + std::to_string(rect.left) + ", " + std::to_string(rect.top) + ", " + std::to_string(rect.right) + ", " +
         std::to_string(rect.bottom) + ")";
}

// Same pixels as the mask, nothing outside its window, and the same bands as
// the mask's region, so that == between regions means equal pixels.
::testing::AssertionResult Matches(const Region& region, const Mask& expected) {
  const Rect& window = expected.window;
  for (const Rect& rect : region.Rectangles()) {
    if (rect.left < window.left || rect.top < window.top || rect.right > window.right || rect.bottom > window.bottom) {
      return ::testing::AssertionFailure()
             << "rectangle " << Describe(rect) << " leaves the window " << Describe(window);
    }
  }
  int differing = 0;
  std::string first;
  for (int32_t y = window.top; y < window.bottom; ++y) {
    for (int32_t x = window.left; x < window.right; ++x) {
      if (region.Contains(x, y) == expected.At(x, y)) continue;
      if (differing++ == 0) {
        first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") should be " +
                (expected.At(x, y) ? "inside" : "outside");
      }
    }
  }
  if (differing > 0) return ::testing::AssertionFailure() << differing << " pixels differ, first " << first;
  Region checked = region;
  if (!pixman_region32_selfcheck(checked.Native())) return ::testing::AssertionFailure() << "malformed bands";
  if (!(region == RegionOfMask(expected))) return ::testing::AssertionFailure() << "same pixels, other bands";
  return ::testing::AssertionSuccess();
}

// ---------------------------------------------------------------------------
// Reference definitions, one pixel at a time, in doubled coordinates where
// the centre of pixel (x, y) is (2x + 1, 2y + 1).

bool InRect(const Rect& rect, int32_t x, int32_t y) {
  return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

// Non-zero winding, counting the edges that cross the centre's line at or
// left of the centre, +1 going down and -1 going up.
bool InPolygon(const std::vector<Point>& points, int32_t x, int32_t y) {
  int winding = 0;
  const Signed128 centre_x = 2 * Signed128{x} + 1;
  const Signed128 centre_y = 2 * Signed128{y} + 1;
  for (std::size_t index = 0; index < points.size(); ++index) {
    const Point a = points[index];
    const Point b = points[(index + 1) % points.size()];
    const bool down = a.y <= y && y < b.y;
    const bool up = b.y <= y && y < a.y;
    if (!down && !up) continue;
    // Crossing at 2 a.x + (centre_y - 2 a.y) (b.x - a.x) / (b.y - a.y).
    const Signed128 dy = Signed128{b.y} - a.y;
    const Signed128 crossing_times_dy = 2 * Signed128{a.x} * dy + (centre_y - 2 * Signed128{a.y}) * (b.x - a.x);
    const bool at_or_left = dy > 0 ? crossing_times_dy <= centre_x * dy : crossing_times_dy >= centre_x * dy;
    if (at_or_left) winding += down ? 1 : -1;
  }
  return winding != 0;
}

Rect Ordered(const Rect& rect) {
  return Rect{std::min(rect.left, rect.right), std::min(rect.top, rect.bottom), std::max(rect.left, rect.right),
              std::max(rect.top, rect.bottom)};
}

// The box swept by a corner ellipse of doubled semi-axes w, h whose centre
// moves over the rectangle between the four corner centres: the offset from
// the nearest point of that rectangle must satisfy X^2 h^2 + Y^2 w^2 <= w^2 h^2.
bool InRoundedBox(const Rect& unordered, int64_t corner_width, int64_t corner_height, int32_t x, int32_t y) {
  const Rect box = Ordered(unordered);
  if (!InRect(box, x, y)) return false;
  const int64_t w = std::clamp<int64_t>(corner_width, 0, int64_t{box.right} - box.left);
  const int64_t h = std::clamp<int64_t>(corner_height, 0, int64_t{box.bottom} - box.top);
  if (w == 0 || h == 0) return true;
  const int64_t centre_x = 2 * int64_t{x} + 1;
  const int64_t centre_y = 2 * int64_t{y} + 1;
  const Signed128 dx = centre_x - std::clamp(centre_x, 2 * int64_t{box.left} + w, 2 * int64_t{box.right} - w);
  const Signed128 dy = centre_y - std::clamp(centre_y, 2 * int64_t{box.top} + h, 2 * int64_t{box.bottom} - h);
  return dx * dx * h * h + dy * dy * w * w <= Signed128{w} * w * h * h;
}

// The inscribed ellipse as its own formula: centre (l + r, t + b) and
// semi-axes r - l, b - t in doubled coordinates.
bool InEllipse(const Rect& unordered, int32_t x, int32_t y) {
  const Rect box = Ordered(unordered);
  if (box.IsEmpty()) return false;
  const Signed128 dx = 2 * Signed128{x} + 1 - (Signed128{box.left} + box.right);
  const Signed128 dy = 2 * Signed128{y} + 1 - (Signed128{box.top} + box.bottom);
  const Signed128 a = Signed128{box.right} - box.left;
  const Signed128 b = Signed128{box.bottom} - box.top;
  return dx * dx * b * b + dy * dy * a * a <= a * a * b * b;
}

// ---------------------------------------------------------------------------
// Seeded cases. Each case has its own seed, shown on failure; setting
// ORVANTA_REGION_SEED to it replays that case alone.

std::vector<uint32_t> CaseSeeds(uint32_t first, int count) {
  if (const char* replay = std::getenv("ORVANTA_REGION_SEED")) {
    return {static_cast<uint32_t>(std::strtoul(replay, nullptr, 10))};
  }
  std::vector<uint32_t> seeds;
  for (int index = 0; index < count; ++index) seeds.push_back(first + static_cast<uint32_t>(index));
  return seeds;
}

class Generator {
 public:
  explicit Generator(uint32_t seed) : engine_(seed) {}

  int32_t Between(int32_t low, int32_t high) { return std::uniform_int_distribution<int32_t>(low, high)(engine_); }
  bool OneIn(int32_t chances) { return Between(1, chances) == 1; }

  Rect AnyRect(int32_t low, int32_t high) {
    return Rect{Between(low, high), Between(low, high), Between(low, high), Between(low, high)};
  }

  // Small coordinates give every kind of polygon: self-intersecting ones,
  // repeated and collinear points, and spikes of no area.
  std::vector<Point> Polygon(int32_t low, int32_t high) {
    std::vector<Point> points(static_cast<std::size_t>(Between(0, 9)));
    for (Point& point : points) point = Point{Between(low, high), Between(low, high)};
    return points;
  }

  // Near the window or very far from it, so that edges cross the window at
  // steep and shallow slopes from vertices far above it.
  int32_t NearOrFar() {
    if (!OneIn(3)) return Between(-10, 50);
    const int32_t far = Between(100'000'000, 1'000'000'000);
    return OneIn(2) ? far : -far;
  }

 private:
  std::mt19937 engine_;
};

const Rect kWindow{-6, -6, 34, 34};  // holds every small shape below

// ---------------------------------------------------------------------------
// Value behaviour

TEST(Region, IsAnIndependentValue) {
  Region original(Rect{1, 2, 5, 6});
  Region copy(original);
  copy.Translate(10, 0);
  EXPECT_EQ(original.Bounds(), (Rect{1, 2, 5, 6}));
  EXPECT_EQ(copy.Bounds(), (Rect{11, 2, 15, 6}));

  Region assigned;
  assigned = original;
  assigned = assigned;
  EXPECT_EQ(assigned, original);

  Region moved(std::move(copy));
  EXPECT_EQ(moved.Bounds(), (Rect{11, 2, 15, 6}));
  EXPECT_TRUE(copy.IsEmpty());  // NOLINT(bugprone-use-after-move): moved-from is empty
  original = std::move(moved);
  EXPECT_EQ(original.Bounds(), (Rect{11, 2, 15, 6}));
}

TEST(Region, EmptyAndRectangularRegions) {
  struct Case {
    const char* name;
    Region region;
    Rect bounds;
  };
  const Case cases[] = {
      {"default", Region(), Rect{}},
      {"empty rectangle", Region(Rect{5, 5, 5, 9}), Rect{}},
      {"inverted rectangle", Region(Rect{5, 5, 2, 9}), Rect{}},
      {"inverted corners are ordered", CreateRectRgn(7, 9, 2, 3), Rect{2, 3, 7, 9}},
      {"whole 32-bit range", CreateRectRgn(kSmallest, kSmallest, kLargest, kLargest),
       Rect{kSmallest, kSmallest, kLargest, kLargest}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(test.region.IsEmpty(), test.bounds.IsEmpty());
    EXPECT_EQ(test.region.Bounds(), test.bounds);
    if (!test.bounds.IsEmpty()) {
      EXPECT_EQ(test.region.Rectangles(), std::vector<Rect>{test.bounds});
      EXPECT_TRUE(test.region.Contains(test.bounds.left, test.bounds.top));
      EXPECT_TRUE(test.region.Contains(test.bounds.right - 1, test.bounds.bottom - 1));
      EXPECT_FALSE(test.region.Contains(test.bounds.right, test.bounds.bottom - 1));
    }
  }
}

// Pixels moved beyond the 32-bit range cannot be on any surface and are
// dropped instead of wrapping round to the other side.
TEST(Region, TranslatesAndDropsPixelsPushedOutOfRange) {
  RasterContext context;
  Region ellipse = CreateEllipticRgn(context, 0, 0, 7, 5);
  ellipse.Translate(3, -4);
  EXPECT_EQ(ellipse, CreateEllipticRgn(context, 3, -4, 10, 1));

  Region right(Rect{0, 0, 10, 10});
  right.Translate(kLargest - 4, 0);
  EXPECT_EQ(right.Rectangles(), std::vector<Rect>{(Rect{kLargest - 4, 0, kLargest, 10})});

  Region up = ExtCreateRegion(context, std::vector<Rect>{{0, -10, 4, -5}, {0, 10, 3, 20}});
  up.Translate(0, kSmallest + 5);
  EXPECT_EQ(up.Rectangles(), std::vector<Rect>{(Rect{0, kSmallest + 15, 3, kSmallest + 25})});

  Region gone(Rect{0, 0, 10, 10});
  gone.Translate(kLargest, 0);
  EXPECT_TRUE(gone.IsEmpty());
}

// ---------------------------------------------------------------------------
// Rectangle lists

TEST(ExtCreateRegion, IsTheUnionOfTheNonEmptyRectangles) {
  RasterContext context;
  for (const uint32_t seed : CaseSeeds(1000, 400)) {
    SCOPED_TRACE(::testing::Message() << "case seed " << seed);
    Generator generator(seed);
    std::vector<Rect> rects(static_cast<std::size_t>(generator.Between(0, 40)));
    for (Rect& rect : rects) rect = generator.AnyRect(-5, 33);
    const Region region = ExtCreateRegion(context, rects);
    ASSERT_TRUE(Matches(region, Mask(kWindow, [&](int32_t x, int32_t y) {
                          return std::any_of(rects.begin(), rects.end(),
                                             [&](const Rect& rect) { return InRect(rect, x, y); });
                        })));
  }
}

// Coordinates spread over the whole 32-bit range, checked against region
// union one rectangle at a time.
TEST(ExtCreateRegion, SortsAcrossTheWholeRange) {
  RasterContext context;
  const std::vector<Rect> rects{
      {2'000'000'000, 5, kLargest, 9},
      {kSmallest, kSmallest, -2'000'000'000, 0},
      {-70'000, 3, 70'000, 7},
      {kSmallest, 2'000'000'000, kLargest, kLargest},
      {0, -1'000'000, 10, 1'000'000},
      {-2'000'000'000, 4, 2'000'000'001, 6},
      {kSmallest, -5, kSmallest + 1, 1000},
      {5, kSmallest, 6, kLargest},
  };
  Region expected;
  for (const Rect& rect : rects) CombineRgn(expected, expected, Region(rect), RegionOp::Or);
  EXPECT_EQ(ExtCreateRegion(context, rects), expected);
  std::vector<Rect> reversed(rects.rbegin(), rects.rend());
  EXPECT_EQ(ExtCreateRegion(context, reversed), expected);
}

// Thousands of small overlapping cells, as the speckle effects make them.
TEST(ExtCreateRegion, BuildsThousandsOfOverlappingCells) {
  RasterContext context;
  Generator generator(7);
  std::vector<Rect> rects;
  for (int index = 0; index < 6300; ++index) {
    const int32_t x = generator.Between(-4, 120);
    const int32_t y = generator.Between(-4, 90);
    rects.push_back(Rect{x, y, x + generator.Between(-2, 6), y + generator.Between(-2, 6)});
  }
  const Region region = ExtCreateRegion(context, rects);
  EXPECT_TRUE(Matches(region, Mask(Rect{-4, -4, 126, 96}, [&](int32_t x, int32_t y) {
                        return std::any_of(rects.begin(), rects.end(),
                                           [&](const Rect& rect) { return InRect(rect, x, y); });
                      })));
}

// ---------------------------------------------------------------------------
// Ellipses and rounded rectangles

TEST(CreateEllipticRgn, SmallBoxes) {
  RasterContext context;
  struct Case {
    Rect box;
    std::vector<Rect> rects;
  };
  const Case cases[] = {
      {{0, 0, 1, 1}, {{0, 0, 1, 1}}},
      {{0, 0, 2, 2}, {{0, 0, 2, 2}}},
      {{0, 0, 3, 3}, {{0, 0, 3, 3}}},
      {{0, 0, 4, 4}, {{1, 0, 3, 1}, {0, 1, 4, 3}, {1, 3, 3, 4}}},
      {{3, 1, 3, 9}, {}},
      {{0, 0, 7, 1}, {{0, 0, 7, 1}}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(Describe(test.box));
    EXPECT_EQ(CreateEllipticRgn(context, test.box.left, test.box.top, test.box.right, test.box.bottom).Rectangles(),
              test.rects);
  }
}

TEST(CreateEllipticRgn, MatchesTheInscribedEllipse) {
  RasterContext context;
  for (const uint32_t seed : CaseSeeds(2000, 400)) {
    SCOPED_TRACE(::testing::Message() << "case seed " << seed);
    Generator generator(seed);
    const Rect box = generator.AnyRect(-5, 33);
    ASSERT_TRUE(Matches(CreateEllipticRgn(context, box.left, box.top, box.right, box.bottom),
                        Mask(kWindow, [&](int32_t x, int32_t y) { return InEllipse(box, x, y); })));
  }
}

TEST(CreateRoundRectRgn, MatchesTheSweptCornerEllipse) {
  RasterContext context;
  for (const uint32_t seed : CaseSeeds(3000, 400)) {
    SCOPED_TRACE(::testing::Message() << "case seed " << seed);
    Generator generator(seed);
    const Rect box = generator.AnyRect(-5, 33);
    const int32_t corner_width = generator.Between(-3, 45);
    const int32_t corner_height = generator.Between(-3, 45);
    SCOPED_TRACE(::testing::Message() << Describe(box) << " corner " << corner_width << " x " << corner_height);
    ASSERT_TRUE(Matches(
        CreateRoundRectRgn(context, box.left, box.top, box.right, box.bottom, corner_width, corner_height),
        Mask(kWindow, [&](int32_t x, int32_t y) { return InRoundedBox(box, corner_width, corner_height, x, y); })));
  }
}

TEST(CreateRoundRectRgn, CornerAsLargeAsTheBoxIsTheEllipse) {
  RasterContext context;
  EXPECT_EQ(CreateRoundRectRgn(context, 2, 3, 19, 12, 17, 9), CreateEllipticRgn(context, 2, 3, 19, 12));
  EXPECT_EQ(CreateRoundRectRgn(context, 2, 3, 19, 12, 1000, 1000), CreateEllipticRgn(context, 2, 3, 19, 12));
  // A narrow box keeps a fully elliptic end on each side.
  EXPECT_EQ(CreateRoundRectRgn(context, 0, 0, 4, 20, 30, 4),
            ExtCreateRegion(context, std::vector<Rect>{{1, 0, 3, 1}, {0, 1, 4, 19}, {1, 19, 3, 20}}));
}

// Boxes up to a billion pixels wide, seen through a small clip: the 128-bit
// products of the extents and the rows inside the clip only.
TEST(CreateEllipticRgn, HugeShapesThroughAClip) {
  RasterContext context;
  for (const uint32_t seed : CaseSeeds(4000, 300)) {
    SCOPED_TRACE(::testing::Message() << "case seed " << seed);
    Generator generator(seed);
    const Rect box{generator.NearOrFar(), generator.NearOrFar(), generator.NearOrFar(), generator.NearOrFar()};
    const Rect clip{generator.Between(-5, 20), generator.Between(-5, 20), generator.Between(21, 45),
                    generator.Between(21, 45)};
    const int32_t corner_width = generator.OneIn(2) ? generator.NearOrFar() : kLargest;
    const int32_t corner_height = generator.NearOrFar();
    SCOPED_TRACE(::testing::Message() << Describe(box) << " corner " << corner_width << " x " << corner_height);
    ASSERT_TRUE(Matches(CreateEllipticRgn(context, box.left, box.top, box.right, box.bottom, clip),
                        Mask(clip, [&](int32_t x, int32_t y) { return InEllipse(box, x, y); })));
    ASSERT_TRUE(Matches(
        CreateRoundRectRgn(context, box.left, box.top, box.right, box.bottom, corner_width, corner_height, clip),
        Mask(clip, [&](int32_t x, int32_t y) { return InRoundedBox(box, corner_width, corner_height, x, y); })));
  }
}

// The largest box there is: its squared extents need the full 128 bits.
TEST(CreateEllipticRgn, SpansTheWholeRange) {
  RasterContext context;
  const auto whole = [&](const Rect& clip) {
    return CreateEllipticRgn(context, kSmallest, kSmallest, kLargest, kLargest, clip);
  };
  EXPECT_EQ(whole(Rect{-3, -3, 4, 4}), Region(Rect{-3, -3, 4, 4}));
  EXPECT_TRUE(whole(Rect{kSmallest, kSmallest, kSmallest + 1000, kSmallest + 1000}).IsEmpty());
  // The leftmost column is inside for -46341 <= y <= 46339 (symmetric about
  // the centre line y = -0.5), worked out with exact integers.
  EXPECT_EQ(whole(Rect{kSmallest, -50'000, kSmallest + 1, 50'000}),
            Region(Rect{kSmallest, -46'341, kSmallest + 1, 46'340}));
}

// ---------------------------------------------------------------------------
// Polygons

TEST(CreatePolygonRgn, MatchesTheWindingRule) {
  RasterContext context;
  for (const uint32_t seed : CaseSeeds(5000, 600)) {
    SCOPED_TRACE(::testing::Message() << "case seed " << seed);
    Generator generator(seed);
    const std::vector<Point> points = generator.Polygon(-5, 33);
    ASSERT_TRUE(Matches(CreatePolygonRgn(context, points),
                        Mask(kWindow, [&](int32_t x, int32_t y) { return InPolygon(points, x, y); })));
    const Rect clip = generator.AnyRect(-8, 36);
    ASSERT_TRUE(Matches(CreatePolygonRgn(context, points, clip), Mask(Ordered(clip), [&](int32_t x, int32_t y) {
                          return !clip.IsEmpty() && InPolygon(points, x, y);
                        })));
  }
}

TEST(CreatePolygonRgn, HugePolygonsThroughAClip) {
  RasterContext context;
  for (const uint32_t seed : CaseSeeds(6000, 400)) {
    SCOPED_TRACE(::testing::Message() << "case seed " << seed);
    Generator generator(seed);
    std::vector<Point> points(static_cast<std::size_t>(generator.Between(3, 7)));
    for (Point& point : points) point = Point{generator.NearOrFar(), generator.NearOrFar()};
    const Rect clip{0, 0, generator.Between(1, 40), generator.Between(1, 40)};
    ASSERT_TRUE(Matches(CreatePolygonRgn(context, points, clip),
                        Mask(clip, [&](int32_t x, int32_t y) { return InPolygon(points, x, y); })));
  }
}

// Cases where the non-zero rule and the even-odd rule part ways, and shapes
// that enclose nothing.
TEST(CreatePolygonRgn, NamedShapes) {
  RasterContext context;
  struct Case {
    const char* name;
    std::vector<Point> points;
    std::vector<Rect> rects;
  };
  const Case cases[] = {
      // A square traced twice: winding 2 everywhere, the square itself.
      {"square twice", {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{0, 0, 4, 4}}},
      // Two loops of opposite direction cancel where they overlap.
      {"opposite loops", {{0, 0}, {6, 0}, {6, 2}, {0, 2}, {0, 0}, {0, 2}, {6, 2}, {6, 0}}, {}},
      {"no points", {}, {}},
      {"one point", {{3, 3}}, {}},
      {"all points equal", {{3, 3}, {3, 3}, {3, 3}, {3, 3}}, {}},
      {"collinear", {{0, 0}, {5, 5}, {10, 10}, {2, 2}}, {}},
      {"spike", {{0, 0}, {8, 3}, {0, 0}, {0, 6}}, {}},
      {"thin sliver", {{0, 0}, {20, 1}, {0, 1}}, {{0, 0, 10, 1}}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(CreatePolygonRgn(context, test.points).Rectangles(), test.rects);
  }

  // The pentagon in the middle of a star is wound twice: inside.
  const std::vector<Point> star{{10, 0}, {16, 20}, {0, 7}, {20, 7}, {4, 20}};
  const Region region = CreatePolygonRgn(context, star);
  EXPECT_TRUE(region.Contains(10, 10));
  EXPECT_TRUE(Matches(region, Mask(kWindow, [&](int32_t x, int32_t y) { return InPolygon(star, x, y); })));
}

// A rectangle cut along its diagonal: the halves neither overlap nor leave a
// gap, as the centre rule promises for shared edges.
TEST(CreatePolygonRgn, HalvesSharingAnEdgeTile) {
  RasterContext context;
  for (const uint32_t seed : CaseSeeds(7000, 300)) {
    SCOPED_TRACE(::testing::Message() << "case seed " << seed);
    Generator generator(seed);
    const Rect box = Ordered(generator.AnyRect(-20, 40));
    const Region upper = CreatePolygonRgn(
        context, std::vector<Point>{{box.left, box.top}, {box.right, box.top}, {box.right, box.bottom}});
    const Region lower = CreatePolygonRgn(
        context, std::vector<Point>{{box.left, box.top}, {box.right, box.bottom}, {box.left, box.bottom}});
    Region overlap;
    CombineRgn(overlap, upper, lower, RegionOp::And);
    EXPECT_TRUE(overlap.IsEmpty());
    Region both;
    CombineRgn(both, upper, lower, RegionOp::Or);
    EXPECT_EQ(both, Region(box));
  }
}

// ---------------------------------------------------------------------------
// Combinations

TEST(CombineRgn, MatchesTheMaskOperations) {
  RasterContext context;
  struct Operation {
    RegionOp op;
    bool (*combine)(bool, bool);
  };
  const Operation operations[] = {
      {RegionOp::Or, [](bool a, bool b) { return a || b; }},
      {RegionOp::And, [](bool a, bool b) { return a && b; }},
      {RegionOp::Xor, [](bool a, bool b) { return a != b; }},
      {RegionOp::Diff, [](bool a, bool b) { return a && !b; }},
  };
  // A random shape of any kind with its reference test.
  const auto shape = [&](Generator& generator, PixelTest& test) {
    switch (generator.Between(0, 2)) {
      case 0: {
        std::vector<Rect> rects(static_cast<std::size_t>(generator.Between(0, 12)));
        for (Rect& rect : rects) rect = generator.AnyRect(-5, 33);
        test = [rects](int32_t x, int32_t y) {
          return std::any_of(rects.begin(), rects.end(), [&](const Rect& rect) { return InRect(rect, x, y); });
        };
        return ExtCreateRegion(context, rects);
      }
      case 1: {
        const Rect box = generator.AnyRect(-5, 33);
        test = [box](int32_t x, int32_t y) { return InEllipse(box, x, y); };
        return CreateEllipticRgn(context, box.left, box.top, box.right, box.bottom);
      }
      default: {
        const std::vector<Point> points = generator.Polygon(-5, 33);
        test = [points](int32_t x, int32_t y) { return InPolygon(points, x, y); };
        return CreatePolygonRgn(context, points);
      }
    }
  };
  for (const uint32_t seed : CaseSeeds(8000, 300)) {
    SCOPED_TRACE(::testing::Message() << "case seed " << seed);
    Generator generator(seed);
    PixelTest in_first;
    PixelTest in_second;
    const Region first = shape(generator, in_first);
    const Region second = shape(generator, in_second);
    for (const Operation& operation : operations) {
      SCOPED_TRACE(::testing::Message() << "operation " << static_cast<int>(operation.op));
      const Mask expected(kWindow,
                          [&](int32_t x, int32_t y) { return operation.combine(in_first(x, y), in_second(x, y)); });
      Region result(Rect{0, 0, 99, 99});  // replaced, not combined with
      CombineRgn(result, first, second, operation.op);
      ASSERT_TRUE(Matches(result, expected));
      Region into_first = first;
      CombineRgn(into_first, into_first, second, operation.op);
      ASSERT_EQ(into_first, result);
      Region into_second = second;
      CombineRgn(into_second, first, into_second, operation.op);
      ASSERT_EQ(into_second, result);
    }
  }
}

}  // namespace
}  // namespace orvanta
