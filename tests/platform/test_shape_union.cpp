// SPDX-License-Identifier: MIT
#include "platform/shape_union.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "platform/region.h"
#include "platform/row_split.h"

namespace orvanta {
namespace {

// A shape as both ways of building take it.
struct Shape {
  // Picks which of the next two members both builders read; the other one stays at its default and
  // is ignored.
  bool ellipse = false;
  Rect box;                   // for an ellipse
  std::vector<Point> points;  // for a polygon
};

// The corners are kept exactly as given, not sorted, so an inverted box such as 30, 50, 2, 20
// reaches both builders still inverted.
Shape Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return {true, {left, top, right, bottom}, {}};
}
Shape Polygon(std::vector<Point> points) { return {false, {}, std::move(points)}; }

// The union one region at a time, as the shapes' own regions give it.
Region UnitedOneByOne(const RasterContext& context, const std::vector<Shape>& shapes, const Rect& clip) {
  // Stays empty when there are no shapes, which is what the one pass must also give for the case
  // without any.
  Region united;
  for (const Shape& shape : shapes) {
    // Each shape is cut to the clip on its own before it is united, whereas ShapeUnion is given
    // the clip once, for all shapes.
    const Region region = shape.ellipse ? CreateEllipticRgn(context, shape.box.left, shape.box.top, shape.box.right,
                                                            shape.box.bottom, clip)
                                        : CreatePolygonRgn(context, shape.points, clip);
    // The running union is operand and result at once, so each turn adds one shape to those before
    // it.
    CombineRgn(united, united, region, RegionOp::Or);
  }
  return united;
}

// Adding shapes takes no context; the context, and the row threads set on it, come in only with
// Build, after the last shape.
Region UnitedInOnePass(const RasterContext& context, const std::vector<Shape>& shapes, const Rect& clip) {
  ShapeUnion united(clip);
  for (const Shape& shape : shapes) {
    if (shape.ellipse) {
      united.AddEllipse(shape.box.left, shape.box.top, shape.box.right, shape.box.bottom);
    } else {
      united.AddPolygon(shape.points);
    }
  }
  return united.Build(context);
}

// Centres lie at odd multiples of cell, 2 * cell apart, so a radius above cell makes neighbours
// overlap and one below it leaves gaps. With cell 10 and width 97 the columns are 10, 30, 50, 70
// and 90; the next, 110, stops the loop because 110 - 10 is not below 97.
std::vector<Shape> CircleGrid(int32_t cell, int32_t radius, int32_t width, int32_t height) {
  std::vector<Shape> shapes;
  for (int32_t x = cell; x - cell < width; x += 2 * cell) {
    for (int32_t y = cell; y - cell < height; y += 2 * cell) {
      shapes.push_back(Ellipse(x - radius, y - radius, x + radius, y + radius));
    }
  }
  return shapes;
}

// Copies of one diamond moved along a grid, reaching beyond the picture.
std::vector<Shape> DiamondGrid(int32_t cell, int32_t half, int32_t width, int32_t height) {
  std::vector<Shape> shapes;
  for (int32_t x = cell; x - cell < width; x += 2 * cell) {
    for (int32_t y = cell; y - cell < height; y += 2 * cell) {
      // The corners run left, top, right, bottom at fixed offsets from the centre, so the copies
      // differ only by whole-pixel moves. With cell 9 and half 17, neighbours in a row or column
      // are 18 apart and overlap, and the first diamond starts at x = -8.
      shapes.push_back(Polygon({{x - half, y}, {x, y - half}, {x + half, y}, {x, y + half}}));
    }
  }
  return shapes;
}

struct Case {
  const char* name;
  std::vector<Shape> shapes;
  Rect clip;
};

// No case states an expected result: the region united one by one serves as the reference, so a
// new case needs only shapes and a clip.
std::vector<Case> Cases() {
  const Rect picture{0, 0, 97, 61};
  return {
      {"nothing", {}, picture},
      {"overlapping circles of one size", CircleGrid(10, 14, 97, 61), picture},
      {"circles that do not touch", CircleGrid(10, 6, 97, 61), picture},
      {"overlapping copies of one diamond", DiamondGrid(9, 17, 97, 61), picture},
      {"ellipses of several sizes, one inverted",
       {Ellipse(5, 5, 40, 30), Ellipse(30, 50, 2, 20), Ellipse(20, 10, 21, 60), Ellipse(60, 0, 96, 61)},
       picture},
      // Shared edges touch without overlapping; opposite orientations must
      // still unite rather than cancel.
      {"triangles sharing edges, turning both ways",
       {Polygon({{0, 0}, {40, 0}, {0, 40}}), Polygon({{40, 0}, {40, 40}, {0, 40}}),
        Polygon({{50, 10}, {90, 50}, {50, 50}}), Polygon({{60, 5}, {70, 55}, {80, 5}})},
       picture},
      {"a self-crossing polygon and a diamond over it",
       {Polygon({{10, 10}, {80, 50}, {80, 10}, {10, 50}}), Polygon({{30, 30}, {45, 5}, {60, 30}, {45, 55}})},
       picture},
      {"huge shapes through the clip, and shapes beside it",
       {Ellipse(-2000000000, -5, 2000000000, 30), Polygon({{-1000000000, 70}, {50, -1000000000}, {1000000000, 70}}),
        Ellipse(200, 0, 300, 50), Polygon({{0, 100}, {10, 100}, {5, 200}})},
       picture},
      {"a clip away from the origin", CircleGrid(7, 9, 120, 90), Rect{13, 21, 77, 64}},
      {"no clip at all",
       {Ellipse(-50, -40, 30, 20), Polygon({{-2000000000, 5}, {2000000000, 5}, {0, 9}}),
        Ellipse(10, 2000000000, 40, 2000000030)},
       Rect{std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min(),
            std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max()}},
  };
}

// The parameter is the number of row threads; 1 stands for a context with none set.
class ShapeUnionTest : public testing::TestWithParam<int> {};

// Whatever the number of row threads, the one pass gives the pixels (and,
// as both come out banded, the very boxes) of the one-by-one union.
TEST_P(ShapeUnionTest, HoldsThePixelsOfTheShapesUnitedOneByOne) {
  RasterContext context;
  std::optional<RowThreads> threads;
  // The minimum of one pixel per band lets even these small pictures be split; a larger minimum
  // could leave the work in one band and the threads untested.
  if (GetParam() > 1) threads.emplace(GetParam(), 1);
  context.SetThreads(threads ? &*threads : nullptr);
  for (const Case& c : Cases()) {
    // Both sides use the same context and threads, so this compares the two ways of building, not
    // one thread with several.
    const Region expected = UnitedOneByOne(context, c.shapes, c.clip);
    EXPECT_EQ(UnitedInOnePass(context, c.shapes, c.clip).Rectangles(), expected.Rectangles()) << c.name;
  }
}

// A single shape or rectangle list is built in bands of rows on the row
// threads; the bands join into the region one thread builds.
TEST_P(ShapeUnionTest, SingleShapesSplitAmongThreadsAreTheSame) {
  RasterContext context;
  // Joining the points in this order makes the edges cross one another, so rows can hold several
  // separate spans.
  const std::array<Point, 5> star{{{10, 0}, {16, 60}, {0, 20}, {20, 20}, {4, 60}}};
  // The list is not sorted by top, its rectangles overlap, and one is a single row high yet
  // 4000000000 wide, more than an int32_t can hold.
  const std::array<Rect, 6> rectangles{{{0, 0, 30, 200},
                                        {30, 10, 50, 90},
                                        {5, 40, 60, 41},
                                        {-2000000000, 150, 2000000000, 151},
                                        {80, -5, 90, 260},
                                        {45, 60, 70, 300}}};
  // Captures the context by reference, so the same calls use whatever threads are set at the time
  // of each call.
  const auto build = [&] {
    return std::array<Region, 4>{CreateEllipticRgn(context, -3, 2, 91, 57, Rect{0, 0, 80, 50}),
                                 CreateRoundRectRgn(context, 0, 0, 70, 400, 60, 90), CreatePolygonRgn(context, star),
                                 ExtCreateRegion(context, rectangles)};
  };
  // Has to come before SetThreads, or the reference would itself be built on the row threads.
  const std::array<Region, 4> alone = build();
  std::optional<RowThreads> threads;
  if (GetParam() > 1) threads.emplace(GetParam(), 1);
  context.SetThreads(threads ? &*threads : nullptr);
  const std::array<Region, 4> split = build();
  for (std::size_t index = 0; index < alone.size(); ++index) {
    // The index in a failure follows the order in build: 0 ellipse, 1 rounded rectangle, 2 star, 3
    // rectangle list.
    EXPECT_EQ(split[index].Rectangles(), alone[index].Rectangles()) << index;
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, ShapeUnionTest, testing::Values(1, 3, 8));

}  // namespace
}  // namespace orvanta
