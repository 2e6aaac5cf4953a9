// SPDX-License-Identifier: MIT
#include "engine/effects/shapes.h"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "engine/catalogue.h"
#include "platform/muldiv.h"
#include "tests/engine/shape_masks.h"
#include "tests/support/bitmap_testing.h"

namespace orvanta {
namespace {

using testing::AllPixels;
using testing::EllipsePixels;
using testing::ExclusiveOr;
using testing::Frame;
using testing::NoPixels;
using testing::PixelSet;
using testing::PolygonPixels;
using testing::RevealsExactly;
using testing::RunFrames;
using testing::TrianglePixels;
using testing::Union;
using testing::Vertex;

constexpr long double kPi = std::numbers::pi_v<long double>;
constexpr PixelFormat kFormat = PixelFormat::Bits24;
constexpr uint32_t kEvenHandle = 4;
constexpr uint32_t kOddHandle = 7;

TEffectProc Proc(int number) { return LookupEffect(number)->proc; }

// The diamond through the middles of the box's edges.
PixelSet Diamond(int64_t left, int64_t top, int64_t right, int64_t bottom, int64_t middle_x, int64_t middle_y) {
  return PolygonPixels({{left, middle_y}, {middle_x, top}, {right, middle_y}, {middle_x, bottom}});
}

// The test's own turn of a point about a centre, rounded half to even.
Vertex Turned(Vertex point, Vertex centre, long double angle) {
  const long double dx = point.x - centre.x;
  const long double dy = point.y - centre.y;
  return {centre.x + testing::RoundHalfToEven(dx * std::cos(angle) - dy * std::sin(angle)),
          centre.y + testing::RoundHalfToEven(dx * std::sin(angle) + dy * std::cos(angle))};
}

PixelSet TurnedPolygon(std::vector<Vertex> points, Vertex centre, long double angle) {
  for (Vertex& point : points) point = Turned(point, centre, angle);
  return PolygonPixels(std::move(points));
}

// Centres at odd multiples of the cell while the cell before them starts
// inside the picture, x outer, y inner.
std::vector<Vertex> GridCentres(int64_t W, int64_t H) {
  const int64_t cell = std::min(W, H) / 10 + 1;
  std::vector<Vertex> centres;
  for (int64_t x = cell; x - cell < W; x += 2 * cell) {
    for (int64_t y = cell; y - cell < H; y += 2 * cell) centres.push_back({x, y});
  }
  return centres;
}

enum class Axis { Horizontal, Vertical };

// The zigzag band: 12 points along the near edge, 12 back along the far one,
// for the vertical member with the axes exchanged.
PixelSet Zigzag(Axis axis, int64_t step, int64_t middle, int64_t amplitude, int64_t half) {
  std::vector<Vertex> points(24);
  for (int64_t m = 0; m < 12; ++m) {
    const int64_t sign = m % 2 == 0 ? 1 : -1;
    points[m] = {m * step, middle + sign * amplitude - half};
    points[23 - m] = {m * step, middle + sign * amplitude + half};
  }
  if (axis == Axis::Vertical) {
    for (Vertex& point : points) point = {point.y, point.x};
  }
  return PolygonPixels(points);
}

// What each member reveals in one frame, written from the members'
// definitions. The turning members use the direction the handle picks.
PixelSet Expected(int number, const Frame& f, uint32_t handle) {
  const int64_t W = f.W, H = f.H, PW = f.PartW, PH = f.PartH;
  const int64_t CX = W / 2, CY = H / 2, pw = PW / 2, ph = PH / 2;
  const long double angle = (handle % 2 == 0 ? 1 : -1) * (f.Progress * kPi / 50);
  const std::vector<Vertex> rectangle{{CX - pw, CY - ph}, {CX + pw, CY - ph}, {CX + pw, CY + ph}, {CX - pw, CY + ph}};
  // The four triangles on the middles of the left, right, top and bottom
  // edges: the side ones half_height up and down and half_width deep, the
  // top and bottom ones half_width either way and half_height deep.
  const auto cross = [&](int64_t half_width, int64_t half_height) {
    return std::vector<PixelSet>{
        TrianglePixels({0, CY - half_height}, {half_width, CY}, {0, CY + half_height}),
        TrianglePixels({W, CY - half_height}, {W - half_width, CY}, {W, CY + half_height}),
        TrianglePixels({CX - half_width, 0}, {CX, half_height}, {CX + half_width, 0}),
        TrianglePixels({CX - half_width, H}, {CX, H - half_height}, {CX + half_width, H}),
    };
  };
  switch (number) {
    case 150: return TurnedPolygon(rectangle, {CX, CY}, angle);
    case 151:
      return TurnedPolygon({{CX - 2 * PW, CY},
                            {CX - pw, CY - ph},
                            {CX, CY - 2 * PH},
                            {CX + pw, CY - ph},
                            {CX + 2 * PW, CY},
                            {CX + pw, CY + ph},
                            {CX, CY + 2 * PH},
                            {CX - pw, CY + ph}},
                           {CX, CY}, angle);
    case 152: return TurnedPolygon(rectangle, {PW, PH}, angle);
    case 153: {
      const int64_t r = MulDiv(3 * (static_cast<int32_t>(std::min(W, H)) / 10 + 1), f.Progress, 200);
      std::vector<PixelSet> circles;
      for (const Vertex& c : GridCentres(W, H)) circles.push_back(EllipsePixels(c.x - r, c.y - r, c.x + r, c.y + r));
      return Union(circles);
    }
    case 154: return TrianglePixels({0, CY - PH}, {2 * PW, CY}, {0, CY + PH});
    case 155: return TrianglePixels({W, CY - PH}, {W - 2 * PW, CY}, {W, CY + PH});
    case 156: return TrianglePixels({CX - PW, 0}, {CX, 2 * PH}, {CX + PW, 0});
    case 157: return TrianglePixels({CX - PW, H}, {CX, H - 2 * PH}, {CX + PW, H});
    case 158:
      return Union({TrianglePixels({0, CY - PH}, {PW, CY}, {0, CY + PH}),
                    TrianglePixels({W, CY - PH}, {W - PW, CY}, {W, CY + PH})});
    case 159:
      return Union({TrianglePixels({CX - PW, 0}, {CX, 2 * PH}, {CX + PW, 0}),
                    TrianglePixels({CX - PW, H}, {CX, H - 2 * PH}, {CX + PW, H})});
    case 160: return Union(cross(pw, ph));
    case 161: {
      std::vector<PixelSet> sets{AllPixels()};
      for (PixelSet& triangle : cross((W - PW) / 2, (H - PH) / 2)) sets.push_back(std::move(triangle));
      return ExclusiveOr(sets);
    }
    case 162: {
      const int64_t A = H / 10;
      return Zigzag(Axis::Horizontal, W / 10, CY, A, MulDiv(static_cast<int32_t>(A), f.Progress, 100) + ph);
    }
    case 163: {
      const int64_t A = W / 10;
      return Zigzag(Axis::Vertical, H / 10, CX, A, MulDiv(static_cast<int32_t>(A), f.Progress, 100) + pw);
    }
    case 164: {
      const int64_t s = MulDiv(static_cast<int32_t>(std::min(W, H)) / 10 + 1, f.Progress, 50);
      std::vector<PixelSet> diamonds;
      for (const Vertex& c : GridCentres(W, H))
        diamonds.push_back(Diamond(c.x - s, c.y - s, c.x + s, c.y + s, c.x, c.y));
      return Union(diamonds);
    }
    case 165: return Diamond(CX - PW, CY - PH, CX + PW, CY + PH, CX, CY);
    case 166: {
      // A diamond that has shrunk past nothing stays empty.
      if (PW - CX >= 3 * CX - PW || PH - CY >= 3 * CY - PH) return AllPixels();
      return ExclusiveOr({AllPixels(), Diamond(PW - CX, PH - CY, 3 * CX - PW, 3 * CY - PH, CX, CY)});
    }
    case 167: {
      const PixelSet outer = Diamond(-pw, -ph, 2 * CX + pw, 2 * CY + ph, CX, CY);
      if (pw >= 2 * CX - pw || ph >= 2 * CY - ph) return outer;
      return ExclusiveOr({outer, Diamond(pw, ph, 2 * CX - pw, 2 * CY - ph, CX, CY)});
    }
  }
  ADD_FAILURE() << "no expectation for member " << number;
  return NoPixels();
}

constexpr int kMembers[] = {150, 151, 152, 153, 154, 155, 156, 157, 158, 159, 160, 161, 162, 163, 164, 165, 166, 167};

TEST(RotatePoints, TurnsClockwiseOnTheScreenAndRoundsToWholePixels) {
  const int32_t CX = 10, CY = 6;
  const struct {
    long double angle;
    Point from, to;
  } cases[] = {
      {0, {13, 2}, {13, 2}},
      {0, {-4, 9}, {-4, 9}},
      {kPi / 2, {CX + 1, CY}, {CX, CY + 1}},
      {kPi / 2, {CX, CY + 1}, {CX - 1, CY}},
      {-kPi / 2, {CX + 1, CY}, {CX, CY - 1}},
      {kPi, {CX + 3, CY - 2}, {CX - 3, CY + 2}},
      // 45 degrees: (7, 0) goes to (4.95, 4.95), rounded to (5, 5).
      {kPi / 4, {CX + 7, CY}, {CX + 5, CY + 5}},
  };
  for (const auto& c : cases) {
    Point points[] = {c.from};
    RotatePoints(points, CX, CY, c.angle);
    EXPECT_EQ(points[0], c.to) << static_cast<double>(c.angle) << " from (" << c.from.x << ", " << c.from.y << ")";
  }
}

TEST(Shapes, EveryFrameRevealsExactlyTheMembersShape) {
  for (const Frame& frame : testing::SampleRunFrames()) {
    for (const int number : kMembers) {
      EXPECT_TRUE(RevealsExactly(Proc(number), frame, kFormat, Expected(number, frame, kEvenHandle), kEvenHandle))
          << number;
    }
  }
}

TEST(Shapes, HandlesOfDifferentParityTurnTheOtherWay) {
  FrameContext context;
  for (const int number : {150, 151, 152}) {
    for (const Frame& frame : RunFrames(21, 15, 9)) {
      EXPECT_TRUE(RevealsExactly(Proc(number), frame, kFormat, Expected(number, frame, kOddHandle), kOddHandle))
          << number;
    }
    // A tenth of a turn either way gives different pixels.
    Bitmap clockwise = testing::PatternBitmap(21, 15, kFormat, 1);
    Bitmap anticlockwise = clockwise;
    Bitmap picture = testing::PatternBitmap(21, 15, kFormat, 2);
    context.SetPatternSeed(kEvenHandle);
    Proc(number)(context, clockwise, picture, 21, 15, 8, 6, 10);
    context.SetPatternSeed(kOddHandle);
    Proc(number)(context, anticlockwise, picture, 21, 15, 8, 6, 10);
    EXPECT_FALSE(testing::SamePixels(clockwise, anticlockwise)) << number;
  }
}

TEST(Shapes, FirstFrameRevealsNothingButTheGridAndZigzagStarts) {
  // At odd sizes the inward shapes, built on W div 2 and H div 2, leave the
  // odd last column or row partly uncovered; even sizes show the rule.
  const Frame first{12, 8, 0, 0, 3};
  for (const int number : kMembers) {
    if (number == 153 || number == 162 || number == 163 || number == 164) continue;
    EXPECT_TRUE(RevealsExactly(Proc(number), first, kFormat, NoPixels(), kEvenHandle)) << number;
  }
  // The zigzag starts as a band of half-height MulDiv(A, step, 100) round the
  // middle: on a 50 x 40 picture at step 50, A = 4 and the half-height 2.
  const Frame zigzag_start{50, 40, 0, 0, 50};
  ASSERT_EQ(MulDiv(40 / 10, 50, 100), 2);
  EXPECT_TRUE(RevealsExactly(Proc(162), zigzag_start, kFormat, Expected(162, zigzag_start, kEvenHandle)));
}

TEST(Shapes, ExtentsOfThePictureRevealItAll) {
  for (const int number : {154, 155, 156, 157, 158, 159, 160, 161, 165, 166, 167}) {
    EXPECT_TRUE(RevealsExactly(Proc(number), Frame{12, 8, 12, 8, 100}, kFormat, AllPixels())) << number;
  }
  // From Progress 100 on the grid shapes cover every point.
  for (const int number : {153, 164}) {
    EXPECT_TRUE(RevealsExactly(Proc(number), Frame{13, 9, 0, 0, 100}, kFormat, AllPixels())) << number;
  }
}

TEST(Shapes, ShrinkingDiamondsDoNotGrowAgainPastThePicturesExtent) {
  // The last frame of a step-3 run on 430 x 285 passes the extent: the
  // diamonds of 166 and the inner one of 167 would turn inside out and grow
  // again over what the frame before revealed; they count as gone.
  for (const int number : {166, 167}) {
    EXPECT_TRUE(RevealsExactly(Proc(number), Frame{430, 285, 439, 291, 103}, kFormat, AllPixels())) << number;
  }
}

TEST(Shapes, GridOn430By285Has8By5CellsOf29) {
  EXPECT_EQ(std::min(430, 285) / 10 + 1, 29);
  EXPECT_EQ(GridCentres(430, 285).size(), 40u);
  for (const int number : {153, 164}) {
    const Frame frame{430, 285, 0, 0, 10};
    EXPECT_TRUE(RevealsExactly(Proc(number), frame, kFormat, Expected(number, frame, kEvenHandle))) << number;
  }
}

TEST(Shapes, ZigzagReachesTheFarEdgeOnlyWhenElevenStepsSpanIt) {
  FrameContext context;
  const struct {
    int32_t length;
    bool reaches;
  } cases[] = {{15, false}, {20, true}, {89, false}, {90, true}, {99, true}};
  for (const auto& c : cases) {
    const int32_t across = 20;
    for (const int number : {162, 163}) {
      const bool horizontal = number == 162;
      const int32_t W = horizontal ? c.length : across;
      const int32_t H = horizontal ? across : c.length;
      Bitmap display = testing::PatternBitmap(W, H, kFormat, 1);
      const Bitmap picture = testing::PatternBitmap(W, H, kFormat, 2);
      Proc(number)(context, display, picture, W, H, W, H, 100);
      const uint32_t far_middle = horizontal ? display.PixelAt(W - 1, H / 2) : display.PixelAt(W / 2, H - 1);
      const uint32_t picture_middle = horizontal ? picture.PixelAt(W - 1, H / 2) : picture.PixelAt(W / 2, H - 1);
      EXPECT_EQ(far_middle == picture_middle, c.reaches) << number << " on " << c.length;
    }
  }
}

TEST(Shapes, ShapesFarBeyondThePictureAreCutToIt) {
  // Rows are converted only inside the picture, so shapes a hundred million
  // pixels tall cost no more than the picture.
  const Frame huge{13, 9, 1 << 27, 1 << 27, 100};
  for (const int number : {154, 155, 156, 157, 158, 159, 165}) {
    EXPECT_TRUE(RevealsExactly(Proc(number), huge, kFormat, AllPixels())) << number;
  }
  for (const int number : {153, 164}) {
    EXPECT_TRUE(RevealsExactly(Proc(number), Frame{13, 9, 0, 0, 1 << 27}, kFormat, AllPixels())) << number;
  }
}

TEST(Shapes, RunsEndWithTheWholePicture) {
  for (const int number : {153, 154, 155, 156, 157, 158, 159, 160, 161, 164, 165, 166, 167}) {
    EXPECT_TRUE(testing::EndsWithWholePicture(Proc(number), kFormat)) << number;
  }
}

}  // namespace
}  // namespace orvanta
