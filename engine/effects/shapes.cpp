// SPDX-License-Identifier: MIT
#include "engine/effects/shapes.h"

#include <algorithm>
#include <numbers>
#include <utility>

#include "engine/effects/curves_sweeps.h"
#include "engine/region_toolkit.h"
#include "platform/int32.h"
#include "platform/muldiv.h"

namespace orvanta {

void RotatePoints(std::span<Point> points, int32_t cx, int32_t cy, long double angle) {
  const auto [sine, cosine] = SinCos(angle);
  for (Point& point : points) {
    const long double dx = WrapSub(point.x, cx);
    const long double dy = WrapSub(point.y, cy);
    point = {WrapAdd(cx, RoundHalfEven(dx * cosine - dy * sine)), WrapAdd(cy, RoundHalfEven(dx * sine + dy * cosine))};
  }
}

namespace {

constexpr long double kPi = std::numbers::pi_v<long double>;

// One full turn at Progress 100. The lowest bit of the pattern seed (the
// Picture's handle in the test bench) picks the direction; the seed is fixed
// for a run, so a run turns one way throughout.
long double TurnAngle(const FrameContext& context, int32_t Progress) {
  const long double angle = Progress * kPi / 50;
  return (context.PatternSeed() & 1u) != 0 ? -angle : angle;
}

void RevealTurned(FrameContext& context, Bitmap& Display, const Bitmap& Picture, int32_t W, int32_t H, int32_t Progress,
                  std::span<Point> points, Point centre) {
  RotatePoints(points, centre.x, centre.y, TurnAngle(context, Progress));
  CopyThroughRegion(context, Display, Picture, W, H, CreatePolygonRgn(context, points, Rect{0, 0, W, H}));
}

// The rectangle of half-sizes (half_width, half_height) round (x, y), corners
// clockwise from the top left.
std::array<Point, 4> CentredRectangle(int32_t x, int32_t y, int32_t half_width, int32_t half_height) {
  const int32_t left = WrapSub(x, half_width);
  const int32_t right = WrapAdd(x, half_width);
  const int32_t top = WrapSub(y, half_height);
  const int32_t bottom = WrapAdd(y, half_height);
  return {{{left, top}, {right, top}, {right, bottom}, {left, bottom}}};
}

// The diamond through the middles of the box's edges: (left, middle_y),
// (middle_x, top), (right, middle_y) and (middle_x, bottom), in that order,
// cut to clip.
std::array<Point, 4> DiamondPoints(const Rect& box, int32_t middle_x, int32_t middle_y) {
  return {{{box.left, middle_y}, {middle_x, box.top}, {box.right, middle_y}, {middle_x, box.bottom}}};
}

Region Diamond(const RasterContext& context, const Rect& box, int32_t middle_x, int32_t middle_y, const Rect& clip) {
  return CreatePolygonRgn(context, DiamondPoints(box, middle_x, middle_y), clip);
}

// A diamond that shrinks towards its middle. Once its box has turned inside
// out it has shrunk to nothing and stays empty: the polygon would grow again
// and leave a patch of the old picture in the middle at the end of a run.
Region ShrinkingDiamond(const RasterContext& context, const Rect& box, int32_t middle_x, int32_t middle_y,
                        const Rect& clip) {
  return box.IsEmpty() ? Region() : Diamond(context, box, middle_x, middle_y, clip);
}

// The cell of the grid shreds: a tenth of the shorter side, at least 1.
int32_t GridCell(int32_t W, int32_t H) { return std::min(W, H) / 10 + 1; }

// The four triangles on the middles of the left, right, top and bottom edges,
// combined in that order into the accumulator. The side triangles span
// half_height up and down their edge and reach half_width inwards; the top
// and bottom ones span half_width and reach half_height.
Region CombineCross(const RasterContext& context, Region accumulator, RegionOp op, int32_t W, int32_t H,
                    int32_t half_width, int32_t half_height) {
  const int32_t cx = W / 2;
  const int32_t cy = H / 2;
  const int32_t above = WrapSub(cy, half_height);
  const int32_t below = WrapAdd(cy, half_height);
  const int32_t before = WrapSub(cx, half_width);
  const int32_t after = WrapAdd(cx, half_width);
  const Rect picture{0, 0, W, H};
  return CombineInOrder(std::move(accumulator), op,
                        {ClippedPolygon(context, {0, above, half_width, cy, 0, below}, picture),
                         ClippedPolygon(context, {W, above, WrapSub(W, half_width), cy, W, below}, picture),
                         ClippedPolygon(context, {before, 0, cx, half_height, after, 0}, picture),
                         ClippedPolygon(context, {before, H, cx, WrapSub(H, half_height), after, H}, picture)});
}

enum class Axis { Horizontal, Vertical };

// A band with zigzag edges along the axis: 12 points along the near edge at
// multiples of `step`, then 12 back along the far edge. `middle` is the
// band's middle line across the axis, `amplitude` the zigzag's and `half`
// the band's half-thickness.
Region ZigzagBand(const RasterContext& context, Axis axis, int32_t step, int32_t middle, int32_t amplitude,
                  int32_t half, const Rect& clip) {
  const int32_t near_even = WrapSub(WrapAdd(middle, amplitude), half);
  const int32_t near_odd = WrapSub(WrapSub(middle, amplitude), half);
  const int32_t far_even = WrapAdd(WrapAdd(middle, amplitude), half);
  const int32_t far_odd = WrapAdd(WrapSub(middle, amplitude), half);
  std::array<Point, 24> points;
  for (int32_t m = 0; m < 12; ++m) {
    const int32_t along = WrapMul(m, step);
    const bool even = m % 2 == 0;
    points[m] = {along, even ? near_even : near_odd};
    points[23 - m] = {along, even ? far_even : far_odd};
  }
  if (axis == Axis::Vertical) {
    for (Point& point : points) point = {point.y, point.x};
  }
  return CreatePolygonRgn(context, points, clip);
}

}  // namespace

// Turning shapes: a rectangle or a four-pointed star round the centre that
// turns while it grows, and a rectangle whose pivot runs from the top-left
// corner to the bottom-right one, so that it spirals.

void RotationalRectangle(ORVANTA_EFFECT_PARAMS) {
  const Point centre{W / 2, H / 2};
  std::array<Point, 4> points = CentredRectangle(centre.x, centre.y, PartW / 2, PartH / 2);
  RevealTurned(context, Display, Picture, W, H, Progress, points, centre);
}

void RotationalStar(ORVANTA_EFFECT_PARAMS) {
  const int32_t cx = W / 2;
  const int32_t cy = H / 2;
  const int32_t pw = PartW / 2;
  const int32_t ph = PartH / 2;
  const int32_t tip_x = WrapMul(2, PartW);
  const int32_t tip_y = WrapMul(2, PartH);
  std::array<Point, 8> points{{{WrapSub(cx, tip_x), cy},
                               {WrapSub(cx, pw), WrapSub(cy, ph)},
                               {cx, WrapSub(cy, tip_y)},
                               {WrapAdd(cx, pw), WrapSub(cy, ph)},
                               {WrapAdd(cx, tip_x), cy},
                               {WrapAdd(cx, pw), WrapAdd(cy, ph)},
                               {cx, WrapAdd(cy, tip_y)},
                               {WrapSub(cx, pw), WrapAdd(cy, ph)}}};
  RevealTurned(context, Display, Picture, W, H, Progress, points, {cx, cy});
}

void SpiralRectangle(ORVANTA_EFFECT_PARAMS) {
  std::array<Point, 4> points = CentredRectangle(W / 2, H / 2, PartW / 2, PartH / 2);
  RevealTurned(context, Display, Picture, W, H, Progress, points, {PartW, PartH});
}

// Grid shreds: one circle or diamond per grid centre, growing with Progress.
// The circles cover every point once their radius reaches the square root of
// two cells, the diamonds at Progress 100 (half-diagonal two cells).

void CircularShred(ORVANTA_EFFECT_PARAMS) {
  const Rect picture{0, 0, W, H};
  const int32_t cell = GridCell(W, H);
  const int32_t r = MulDiv(WrapMul(3, cell), Progress, 200);
  CopyThroughRegion(context, Display, Picture, W, H,
                    UniteGrid(context, cell, cell, W, H, picture, [r](ShapeUnion& shapes, int32_t x, int32_t y) {
                      shapes.AddEllipse(WrapSub(x, r), WrapSub(y, r), WrapAdd(x, r), WrapAdd(y, r));
                    }));
}

void DiamondShred(ORVANTA_EFFECT_PARAMS) {
  const Rect picture{0, 0, W, H};
  const int32_t cell = GridCell(W, H);
  const int32_t s = MulDiv(cell, Progress, 50);
  CopyThroughRegion(
      context, Display, Picture, W, H,
      UniteGrid(context, cell, cell, W, H, picture, [s](ShapeUnion& shapes, int32_t x, int32_t y) {
        shapes.AddPolygon(DiamondPoints(Rect{WrapSub(x, s), WrapSub(y, s), WrapAdd(x, s), WrapAdd(y, s)}, x, y));
      }));
}

// V shapes and bow ties: triangles from the middle of an edge whose tips
// advance by twice the extent (the horizontal bow tie's by the extent, so its
// tips meet in the middle at PartW = W / 2).

void RevealVFromLeft(ORVANTA_EFFECT_PARAMS) {
  const Rect picture{0, 0, W, H};
  const int32_t cy = H / 2;
  CopyThroughRegion(
      context, Display, Picture, W, H,
      ClippedPolygon(context, {0, WrapSub(cy, PartH), WrapMul(2, PartW), cy, 0, WrapAdd(cy, PartH)}, picture));
}

void RevealVFromRight(ORVANTA_EFFECT_PARAMS) {
  const Rect picture{0, 0, W, H};
  const int32_t cy = H / 2;
  CopyThroughRegion(
      context, Display, Picture, W, H,
      ClippedPolygon(context, {W, WrapSub(cy, PartH), WrapSub(W, WrapMul(2, PartW)), cy, W, WrapAdd(cy, PartH)},
                     picture));
}

void RevealVFromTop(ORVANTA_EFFECT_PARAMS) {
  const Rect picture{0, 0, W, H};
  const int32_t cx = W / 2;
  CopyThroughRegion(
      context, Display, Picture, W, H,
      ClippedPolygon(context, {WrapSub(cx, PartW), 0, cx, WrapMul(2, PartH), WrapAdd(cx, PartW), 0}, picture));
}

void RevealVFromBottom(ORVANTA_EFFECT_PARAMS) {
  const Rect picture{0, 0, W, H};
  const int32_t cx = W / 2;
  CopyThroughRegion(
      context, Display, Picture, W, H,
      ClippedPolygon(context, {WrapSub(cx, PartW), H, cx, WrapSub(H, WrapMul(2, PartH)), WrapAdd(cx, PartW), H},
                     picture));
}

void BowTieHorizontal(ORVANTA_EFFECT_PARAMS) {
  const Rect picture{0, 0, W, H};
  const int32_t cy = H / 2;
  const int32_t above = WrapSub(cy, PartH);
  const int32_t below = WrapAdd(cy, PartH);
  CopyThroughRegion(context, Display, Picture, W, H,
                    CombineInOrder(ClippedPolygon(context, {0, above, PartW, cy, 0, below}, picture), RegionOp::Or,
                                   {ClippedPolygon(context, {W, above, WrapSub(W, PartW), cy, W, below}, picture)}));
}

void BowTieVertical(ORVANTA_EFFECT_PARAMS) {
  const Rect picture{0, 0, W, H};
  const int32_t cx = W / 2;
  const int32_t before = WrapSub(cx, PartW);
  const int32_t after = WrapAdd(cx, PartW);
  CopyThroughRegion(
      context, Display, Picture, W, H,
      CombineInOrder(ClippedPolygon(context, {before, 0, cx, WrapMul(2, PartH), after, 0}, picture), RegionOp::Or,
                     {ClippedPolygon(context, {before, H, cx, WrapSub(H, WrapMul(2, PartH)), after, H}, picture)}));
}

// The cross members: the four triangles between the diagonals grow in from
// the middles of the edges, leaving a shrinking diagonal cross of the old
// picture; the outward member shrinks them back, revealing a widening cross.

void DiagonalCrossIn(ORVANTA_EFFECT_PARAMS) {
  // An empty accumulator makes the first triangle the start of the union.
  CopyThroughRegion(context, Display, Picture, W, H,
                    CombineCross(context, Region(), RegionOp::Or, W, H, PartW / 2, PartH / 2));
}

void DiagonalCrossOut(ORVANTA_EFFECT_PARAMS) {
  CopyThroughRegion(context, Display, Picture, W, H,
                    CombineCross(context, CreateRectRgn(0, 0, W, H), RegionOp::Xor, W, H, WrapSub(W, PartW) / 2,
                                 WrapSub(H, PartH) / 2));
}

// Zigzag bands round the middle line, widening with the extent; the zigzag
// steps a tenth of the picture, so the band spans 11 steps.

void ZigzagHorizontal(ORVANTA_EFFECT_PARAMS) {
  const int32_t amplitude = H / 10;
  const int32_t half = WrapAdd(MulDiv(amplitude, Progress, 100), PartH / 2);
  CopyThroughRegion(context, Display, Picture, W, H,
                    ZigzagBand(context, Axis::Horizontal, W / 10, H / 2, amplitude, half, Rect{0, 0, W, H}));
}

void ZigzagVertical(ORVANTA_EFFECT_PARAMS) {
  const int32_t amplitude = W / 10;
  const int32_t half = WrapAdd(MulDiv(amplitude, Progress, 100), PartW / 2);
  CopyThroughRegion(context, Display, Picture, W, H,
                    ZigzagBand(context, Axis::Vertical, H / 10, W / 2, amplitude, half, Rect{0, 0, W, H}));
}

// Diamonds out of and into the centre, and a diamond ring whose outer edge
// grows past the corners while its inner edge shrinks to the centre.

void RevealDiamondOutFromCentre(ORVANTA_EFFECT_PARAMS) {
  const int32_t cx = W / 2;
  const int32_t cy = H / 2;
  const Rect box{WrapSub(cx, PartW), WrapSub(cy, PartH), WrapAdd(cx, PartW), WrapAdd(cy, PartH)};
  CopyThroughRegion(context, Display, Picture, W, H, Diamond(context, box, cx, cy, Rect{0, 0, W, H}));
}

void RevealDiamondInToCentre(ORVANTA_EFFECT_PARAMS) {
  const int32_t cx = W / 2;
  const int32_t cy = H / 2;
  const Rect box{WrapSub(PartW, cx), WrapSub(PartH, cy), WrapSub(WrapMul(3, cx), PartW),
                 WrapSub(WrapMul(3, cy), PartH)};
  CopyThroughRegion(context, Display, Picture, W, H,
                    CombineInOrder(CreateRectRgn(0, 0, W, H), RegionOp::Xor,
                                   {ShrinkingDiamond(context, box, cx, cy, Rect{0, 0, W, H})}));
}

void DiagonalBoxOut(ORVANTA_EFFECT_PARAMS) {
  const Rect picture{0, 0, W, H};
  const Point centre{W / 2, H / 2};
  const int32_t pw = PartW / 2;
  const int32_t ph = PartH / 2;
  // Twice the centre: on an odd picture the box stops a line short of the edge.
  const int32_t right = WrapMul(2, centre.x);
  const int32_t bottom = WrapMul(2, centre.y);
  const Rect outer{-pw, -ph, WrapAdd(right, pw), WrapAdd(bottom, ph)};
  const Rect inner{pw, ph, WrapSub(right, pw), WrapSub(bottom, ph)};
  CopyThroughRegion(context, Display, Picture, W, H,
                    CombineInOrder(Diamond(context, outer, centre.x, centre.y, picture), RegionOp::Xor,
                                   {ShrinkingDiamond(context, inner, centre.x, centre.y, picture)}));
}

}  // namespace orvanta
