// SPDX-License-Identifier: MIT
#include "engine/effects/curves_sweeps.h"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "engine/catalogue.h"
#include "platform/muldiv.h"
#include "tests/engine/shape_masks.h"

namespace orvanta {
namespace {

using testing::AllPixels;
using testing::ExclusiveOr;
using testing::Frame;
using testing::NoPixels;
using testing::PixelSet;
using testing::PolygonPixels;
using testing::RevealsExactly;
using testing::RoundedBoxPixels;
using testing::RunFrames;
using testing::TrianglePixels;
using testing::Union;
using testing::Vertex;

constexpr long double kPi = std::numbers::pi_v<long double>;

TEffectProc Proc(int number) { return LookupEffect(number)->proc; }

// The one member that runs on 32-bit bitmaps, although it draws through a
// clip like the others.
PixelFormat Format(int number) { return number == 110 ? PixelFormat::Bits32 : PixelFormat::Bits24; }

// The sweep's polygon as the test computes it: the apex and `count` arc
// points, the angle advancing by (end - start) / count from start.
std::vector<Vertex> SweepVertices(int64_t cx, int64_t cy, int64_t r, long double start, long double end,
                                  int32_t count) {
  std::vector<Vertex> vertices{{cx, cy}};
  const long double step = (end - start) / count;
  long double angle = start;
  for (int32_t i = 1; i <= count; ++i) {
    vertices.push_back(
        {cx + testing::RoundHalfToEven(r * std::cos(angle)), cy + testing::RoundHalfToEven(r * std::sin(angle))});
    angle += step;
  }
  return vertices;
}

// What each member reveals in one frame, written from the members'
// definitions: rounded boxes, triangles and slices in picture coordinates.
PixelSet Expected(int number, const Frame& f) {
  const int64_t W = f.W, H = f.H, PW = f.PartW, PH = f.PartH;
  const int64_t CX = W / 2, CY = H / 2;
  const Vertex C{CX, CY};
  switch (number) {
    case 58: return RoundedBoxPixels(-2 * W, 0, 2 * PW, H + 1, 2 * W, 2 * W);
    case 59: return RoundedBoxPixels(W - 2 * PW, 0, 3 * W, H + 1, 2 * W, 2 * W);
    case 69: return RoundedBoxPixels(0, -2 * H, W + 1, 2 * PH, 2 * H, 2 * H);
    case 70: return RoundedBoxPixels(0, H - 2 * PH, W + 1, 3 * H, 2 * H, 2 * H);
    case 80: return RoundedBoxPixels(-W, -H, 3 * PW / 2, 3 * PH / 2, 2 * W, 2 * H);
    case 81: return RoundedBoxPixels(W - 3 * PW / 2, -H, 2 * W, 3 * PH / 2, 2 * W, 2 * H);
    case 82: return RoundedBoxPixels(-W, H - 3 * PH / 2, 3 * PW / 2, 2 * H, 2 * W, 2 * H);
    case 83: return RoundedBoxPixels(W - 3 * PW / 2, H - 3 * PH / 2, 2 * W, 2 * H, 2 * W, 2 * H);
    case 84: return RoundedBoxPixels(CX - PW, CY - PH, CX + PW, CY + PH, 9 * PW / 5, 9 * PH / 5);
    case 85: {
      // Once the box has shrunk past nothing it stays empty.
      if (PW - CX >= 3 * CX - PW || PH - CY >= 3 * CY - PH) return AllPixels();
      return ExclusiveOr({AllPixels(), RoundedBoxPixels(PW - CX, PH - CY, 3 * CX - PW, 3 * CY - PH, 9 * (W - PW) / 5,
                                                        9 * (H - PH) / 5)});
    }
    case 110: return TrianglePixels({0, 0}, {2 * PW, 0}, {0, 2 * PH});
    case 111: return TrianglePixels({W, 0}, {W - 2 * PW, 0}, {W, 2 * PH});
    case 112: return TrianglePixels({0, H}, {2 * PW, H}, {0, H - 2 * PH});
    case 113: return TrianglePixels({W, H}, {W - 2 * PW, H}, {W, H - 2 * PH});
    case 114: return Union({TrianglePixels({0, H}, {0, 0}, {PW, H}), TrianglePixels({W, H}, {W, 0}, {W - PW, 0})});
    case 115: return Union({TrianglePixels({W, 0}, {0, 0}, {W, PH}), TrianglePixels({W, H}, {0, H}, {0, H - PH})});
    case 116:
      return Union({TrianglePixels(C, {0, 0}, {PW, 0}), TrianglePixels(C, {0, H}, {0, H - PH}),
                    TrianglePixels(C, {W, H}, {W - PW, H}), TrianglePixels(C, {W, 0}, {W, PH})});
    case 117:
      return Union({TrianglePixels(C, {0, 0}, {0, PH}), TrianglePixels(C, {0, H}, {PW, H}),
                    TrianglePixels(C, {W, H}, {W, H - PH}), TrianglePixels(C, {W, 0}, {W - PW, 0})});
    case 118: {
      const int64_t CW = W / 10 + 1, CH = H / 10 + 1;
      const int64_t DX = MulDiv(static_cast<int32_t>(CW), f.Progress, 50);
      const int64_t DY = MulDiv(static_cast<int32_t>(CH), f.Progress, 50);
      std::vector<PixelSet> triangles;
      for (int64_t x = CW; x - CW < W; x += 2 * CW) {
        for (int64_t y = CH; y - CH < H + CH; y += 2 * CH) {
          triangles.push_back(TrianglePixels({x - DX, y - DY}, {x, y + DY}, {x + DX, y - DY}));
        }
      }
      return Union(triangles);
    }
    case 144:
    case 145: {
      const long double turn = f.Progress * kPi / 50;
      const long double start = -kPi / 2;
      const auto r = static_cast<int64_t>(std::ceil(std::hypot(static_cast<long double>(CX), CY)));
      return PolygonPixels(SweepVertices(CX, CY, r, start, number == 144 ? start + turn : start - turn, f.Progress));
    }
  }
  ADD_FAILURE() << "no expectation for member " << number;
  return NoPixels();
}

constexpr int kMembers[] = {58,  59,  69,  70,  80,  81,  82,  83,  84,  85, 110,
                            111, 112, 113, 114, 115, 116, 117, 118, 144, 145};

TEST(CurvesSweeps, EveryFrameRevealsExactlyTheMembersShape) {
  for (const Frame& frame : testing::SampleRunFrames()) {
    for (const int number : kMembers) {
      EXPECT_TRUE(RevealsExactly(Proc(number), frame, Format(number), Expected(number, frame))) << number;
    }
  }
}

TEST(CurvesSweeps, FirstFrameRevealsNothingExceptTheGrowingTriangles) {
  // Step 1: the sweeps' slice has one arc point and encloses nothing.
  const Frame first{13, 9, 0, 0, 1};
  for (const int number : kMembers) {
    if (number == 118) continue;
    EXPECT_TRUE(RevealsExactly(Proc(number), first, Format(number), NoPixels())) << number;
  }
  // The triangular shred starts with triangles of half-width
  // MulDiv(CW, step, 50): with CW = 44 at step 5, four pixels.
  const Frame shred_start{430, 285, 0, 0, 5};
  EXPECT_EQ(MulDiv(430 / 10 + 1, 5, 50), 4);
  EXPECT_TRUE(RevealsExactly(Proc(118), shred_start, Format(118), Expected(118, shred_start)));
}

TEST(CurvesSweeps, ExtentsOfThePictureRevealItAll) {
  for (const Frame frame : {Frame{12, 8, 12, 8, 100}, Frame{13, 9, 13, 9, 100}}) {
    for (const int number : kMembers) {
      if (number == 85 || number == 144 || number == 145) continue;
      EXPECT_TRUE(RevealsExactly(Proc(number), frame, Format(number), AllPixels())) << number;
    }
  }
}

TEST(CurvesSweeps, ProgressAloneDrivesTheShredAndTheSweeps) {
  // From Progress 100 the triangles reach twice the cell and cover every
  // point; from 101 the slice is a full turn, however far Progress goes.
  for (const int32_t progress : {101, 150, 1000000, 2147483647}) {
    const Frame frame{13, 9, 0, 0, progress};
    EXPECT_TRUE(RevealsExactly(Proc(118), frame, Format(118), AllPixels())) << progress;
    for (const int number : {144, 145}) {
      EXPECT_TRUE(RevealsExactly(Proc(number), frame, Format(number), Expected(number, Frame{13, 9, 0, 0, 101})))
          << number << " at " << progress;
    }
  }
  for (const int32_t progress : {0, -5}) {
    for (const int number : {144, 145}) {
      EXPECT_TRUE(RevealsExactly(Proc(number), Frame{13, 9, 4, 3, progress}, Format(number), NoPixels()));
    }
  }
}

TEST(CurvesSweeps, TriangularShredOn430By285HasThirtyTriangles) {
  int triangles = 0;
  const Frame frame{430, 285, 0, 0, 10};
  for (int64_t x = 44; x - 44 < 430; x += 88) {
    for (int64_t y = 29; y - 29 < 285 + 29; y += 58) ++triangles;
  }
  EXPECT_EQ(triangles, 30);
  EXPECT_TRUE(RevealsExactly(Proc(118), frame, Format(118), Expected(118, frame)));
}

TEST(CurvesSweeps, EllipticRevealInStartsCoveredAndEndsWithNoPatchOfTheOldPicture) {
  EXPECT_TRUE(RevealsExactly(Proc(85), Frame{430, 285, 0, 0, 3}, Format(85), NoPixels()));
  // At odd sizes and past the picture's extent the shrinking box would turn
  // inside out; the member treats it as gone, so the last frame shows the
  // whole Picture.
  for (const Frame frame : {Frame{13, 9, 13, 9, 100}, Frame{430, 285, 439, 291, 103}}) {
    EXPECT_TRUE(RevealsExactly(Proc(85), frame, Format(85), AllPixels()));
  }
}

TEST(CurvesSweeps, ShapesFarBeyondThePictureAreCutToIt) {
  // Rows are converted only inside the picture, so shapes a hundred million
  // pixels tall cost no more than the picture.
  const Frame huge{13, 9, 1 << 27, 1 << 27, 100};
  for (const int number : {58, 59, 69, 70, 80, 81, 82, 83, 84, 110, 111, 112, 113}) {
    EXPECT_TRUE(RevealsExactly(Proc(number), huge, Format(number), AllPixels())) << number;
  }
}

TEST(CurvesSweeps, EveryRunEndsWithTheWholePicture) {
  for (const int number : kMembers) EXPECT_TRUE(testing::EndsWithWholePicture(Proc(number), Format(number))) << number;
}

TEST(SweepRegion, HasTheApexAndCountArcPointsStoppingOneStepShort) {
  FrameContext context;
  // Half a turn in two steps from angle 0: arc points at 0 and a quarter
  // turn (clockwise on the screen), the end angle itself left out.
  const Point quarter[] = {{20, 10}, {27, 10}, {20, 17}};
  EXPECT_EQ(SweepRegion(context, 20, 10, 7, 0, kPi, 2), CreatePolygonRgn(context, quarter));

  struct Case {
    int32_t cx, cy, r;
    long double start, end;
    int32_t count;
  };
  const Case cases[] = {
      {6, 4, 8, -kPi / 2, -kPi / 2 + 30 * kPi / 50, 30},
      {6, 4, 8, -kPi / 2, -kPi / 2 - 77 * kPi / 50, 77},
      {5, 5, 40, 0.3L, 2.9L, 5},
      {0, 0, 3, -kPi / 2, -kPi / 2 + 101 * kPi / 50, 101},
  };
  for (const Case& c : cases) {
    std::vector<Point> points;
    for (const Vertex& v : SweepVertices(c.cx, c.cy, c.r, c.start, c.end, c.count)) {
      points.push_back({static_cast<int32_t>(v.x), static_cast<int32_t>(v.y)});
    }
    EXPECT_EQ(SweepRegion(context, c.cx, c.cy, c.r, c.start, c.end, c.count), CreatePolygonRgn(context, points))
        << c.count;
  }
}

TEST(SweepRegion, FewerThanTwoArcPointsEncloseNothing) {
  FrameContext context;
  for (const int32_t count : {1, 0, -3}) {
    EXPECT_TRUE(SweepRegion(context, 10, 10, 50, 0, kPi, count).IsEmpty()) << count;
  }
}

TEST(RoundHalfEven, RoundsHalvesToTheEvenNeighbour) {
  const struct {
    long double value;
    int32_t rounded;
  } cases[] = {{2.5L, 2},  {3.5L, 4},    {-2.5L, -2},  {-3.5L, -4}, {0.5L, 0},
               {-0.5L, 0}, {2.4999L, 2}, {2.5001L, 3}, {-7.6L, -8}, {1e9L + 0.5L, 1000000000}};
  for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.value), c.rounded) << static_cast<double>(c.value);
}

}  // namespace
}  // namespace orvanta
