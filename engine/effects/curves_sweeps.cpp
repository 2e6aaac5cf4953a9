// SPDX-License-Identifier: MIT
#include "engine/effects/curves_sweeps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <span>
#include <utility>
#include <vector>

#include "engine/region_toolkit.h"
#include "platform/int32.h"
#include "platform/muldiv.h"
#include "platform/raster.h"

namespace orvanta {

int32_t RoundHalfEven(long double value) {
  // nearbyint rounds in the current rounding mode, which nothing in the
  // program changes from round-to-nearest-even. Shape coordinates stay far
  // inside 64 bits, so the wide conversion is defined, and the narrowing to
  // 32 bits wraps like the integer arithmetic the points come from.
  return static_cast<int32_t>(static_cast<int64_t>(std::nearbyint(value)));
}

Region ClippedPolygon(const RasterContext& context, std::initializer_list<int32_t> coordinates, const Rect& clip) {
  return PolygonRegion(context, std::span(coordinates.begin(), coordinates.size()), clip);
}

Region CombineInOrder(Region accumulator, RegionOp op, std::initializer_list<Region> shapes) {
  for (const Region& shape : shapes) CombineRgn(accumulator, accumulator, shape, op);
  return accumulator;
}

Region SweepRegion(const RasterContext& context, int32_t cx, int32_t cy, int32_t radius, long double start_angle,
                   long double end_angle, int32_t arc_points) {
  if (arc_points < 1) return Region();
  std::vector<Point> points(static_cast<std::size_t>(arc_points) + 1);
  points[0] = {cx, cy};
  const long double step = (end_angle - start_angle) / arc_points;
  long double angle = start_angle;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const auto [sine, cosine] = SinCos(angle);
    points[i] = {WrapAdd(cx, RoundHalfEven(radius * cosine)), WrapAdd(cy, RoundHalfEven(radius * sine))};
    angle += step;
  }
  return CreatePolygonRgn(context, points);
}

namespace {

constexpr long double kPi = std::numbers::pi_v<long double>;

// The multiples the curved reveals use, in 32-bit wrapping arithmetic so that
// extents far beyond the picture cannot overflow.
int32_t Twice(int32_t value) { return WrapMul(2, value); }
int32_t Thrice(int32_t value) { return WrapMul(3, value); }
int32_t ThreeHalves(int32_t value) { return WrapMul(3, value) / 2; }
int32_t NineFifths(int32_t value) { return WrapMul(9, value) / 5; }

// The step of the sweeps' arc is always pi / 50, so from Progress 101 on the
// slice is a full turn and further arc points only go round again. Capping
// the count keeps a huge step from asking for billions of points; every run
// with a step up to 100 is drawn exactly as its Progress gives.
constexpr int32_t kMostSweepSteps = 200;

enum class Turn { Clockwise, Anticlockwise };

void Sweep(FrameContext& context, Bitmap& Display, const Bitmap& Picture, int32_t W, int32_t H, int32_t Progress,
           Turn turn) {
  const int32_t cx = W / 2;
  const int32_t cy = H / 2;
  const int32_t radius = SaturatingCeil(ScaledHypot(cx, cy));
  const int32_t count = std::min(Progress, kMostSweepSteps);
  const long double start = -kPi / 2;
  const long double sweep = count * kPi / 50;
  const long double end = turn == Turn::Clockwise ? start + sweep : start - sweep;
  CopyThroughRegion(context, Display, Picture, W, H, SweepRegion(context, cx, cy, radius, start, end, count));
}

}  // namespace

// The front of the left, right, top and bottom reveals is the elliptic end of
// a very wide (or tall) rounded rectangle: its tip leads at twice the extent
// and its ends at the edges trail by a picture size, so the picture is
// covered once the extent reaches it.

void CurvedRevealFromLeft(ORVANTA_EFFECT_PARAMS) {
  const Rect picture{0, 0, W, H};
  CopyThroughRegion(
      context, Display, Picture, W, H,
      CreateRoundRectRgn(context, -Twice(W), 0, Twice(PartW), WrapAdd(H, 1), Twice(W), Twice(W), picture));
}

void CurvedRevealFromRight(ORVANTA_EFFECT_PARAMS) {
  const Rect picture{0, 0, W, H};
  CopyThroughRegion(
      context, Display, Picture, W, H,
      CreateRoundRectRgn(context, WrapSub(W, Twice(PartW)), 0, Thrice(W), WrapAdd(H, 1), Twice(W), Twice(W), picture));
}

void CurvedRevealFromTop(ORVANTA_EFFECT_PARAMS) {
  const Rect picture{0, 0, W, H};
  CopyThroughRegion(
      context, Display, Picture, W, H,
      CreateRoundRectRgn(context, 0, -Twice(H), WrapAdd(W, 1), Twice(PartH), Twice(H), Twice(H), picture));
}

void CurvedRevealFromBottom(ORVANTA_EFFECT_PARAMS) {
  const Rect picture{0, 0, W, H};
  CopyThroughRegion(
      context, Display, Picture, W, H,
      CreateRoundRectRgn(context, 0, WrapSub(H, Twice(PartH)), WrapAdd(W, 1), Thrice(H), Twice(H), Twice(H), picture));
}

// The corner reveals move the rounded corner of a rectangle anchored one
// picture size outside the starting corner across the picture.

void CurvedRevealFromTopLeft(ORVANTA_EFFECT_PARAMS) {
  const Rect picture{0, 0, W, H};
  CopyThroughRegion(
      context, Display, Picture, W, H,
      CreateRoundRectRgn(context, -W, -H, ThreeHalves(PartW), ThreeHalves(PartH), Twice(W), Twice(H), picture));
}

void CurvedRevealFromTopRight(ORVANTA_EFFECT_PARAMS) {
  const Rect picture{0, 0, W, H};
  CopyThroughRegion(context, Display, Picture, W, H,
                    CreateRoundRectRgn(context, WrapSub(W, ThreeHalves(PartW)), -H, Twice(W), ThreeHalves(PartH),
                                       Twice(W), Twice(H), picture));
}

void CurvedRevealFromBottomLeft(ORVANTA_EFFECT_PARAMS) {
  const Rect picture{0, 0, W, H};
  CopyThroughRegion(context, Display, Picture, W, H,
                    CreateRoundRectRgn(context, -W, WrapSub(H, ThreeHalves(PartH)), ThreeHalves(PartW), Twice(H),
                                       Twice(W), Twice(H), picture));
}

void CurvedRevealFromBottomRight(ORVANTA_EFFECT_PARAMS) {
  const Rect picture{0, 0, W, H};
  CopyThroughRegion(context, Display, Picture, W, H,
                    CreateRoundRectRgn(context, WrapSub(W, ThreeHalves(PartW)), WrapSub(H, ThreeHalves(PartH)),
                                       Twice(W), Twice(H), Twice(W), Twice(H), picture));
}

// A rounded rectangle 2 PartW by 2 PartH round the centre, its corner
// ellipses 90 % of its size; the inward member shrinks the same shape from
// the size the outward one reaches at PartW = W and shows what lies outside.

void EllipticRevealOutFromCentre(ORVANTA_EFFECT_PARAMS) {
  const Rect picture{0, 0, W, H};
  const int32_t cx = W / 2;
  const int32_t cy = H / 2;
  CopyThroughRegion(context, Display, Picture, W, H,
                    CreateRoundRectRgn(context, WrapSub(cx, PartW), WrapSub(cy, PartH), WrapAdd(cx, PartW),
                                       WrapAdd(cy, PartH), NineFifths(PartW), NineFifths(PartH), picture));
}

void EllipticRevealInToCentre(ORVANTA_EFFECT_PARAMS) {
  const Rect picture{0, 0, W, H};
  const int32_t cx = W / 2;
  const int32_t cy = H / 2;
  const Rect box{WrapSub(PartW, cx), WrapSub(PartH, cy), WrapSub(Thrice(cx), PartW), WrapSub(Thrice(cy), PartH)};
  Region outside = CreateRectRgn(0, 0, W, H);
  // Past PartW = 2 cx (PartH = 2 cy) the box turns inside out; put back in
  // order it would grow again, and the last frames would leave a patch of the
  // old picture in the middle. Once shrunk to nothing, the shape stays empty.
  if (!box.IsEmpty()) {
    CombineRgn(outside, outside,
               CreateRoundRectRgn(context, box.left, box.top, box.right, box.bottom, NineFifths(WrapSub(W, PartW)),
                                  NineFifths(WrapSub(H, PartH)), picture),
               RegionOp::Xor);
  }
  CopyThroughRegion(context, Display, Picture, W, H, std::move(outside));
}

// One triangle from a corner whose diagonal passes through the far corner
// once the extents reach the picture.

void RevealDiagonalFromTopLeft(ORVANTA_EFFECT_PARAMS) {
  const Rect picture{0, 0, W, H};
  CopyThroughRegion(context, Display, Picture, W, H,
                    ClippedPolygon(context, {0, 0, Twice(PartW), 0, 0, Twice(PartH)}, picture));
}

void RevealDiagonalFromTopRight(ORVANTA_EFFECT_PARAMS) {
  const Rect picture{0, 0, W, H};
  CopyThroughRegion(context, Display, Picture, W, H,
                    ClippedPolygon(context, {W, 0, WrapSub(W, Twice(PartW)), 0, W, Twice(PartH)}, picture));
}

void RevealDiagonalFromBottomLeft(ORVANTA_EFFECT_PARAMS) {
  const Rect picture{0, 0, W, H};
  CopyThroughRegion(context, Display, Picture, W, H,
                    ClippedPolygon(context, {0, H, Twice(PartW), H, 0, WrapSub(H, Twice(PartH))}, picture));
}

void RevealDiagonalFromBottomRight(ORVANTA_EFFECT_PARAMS) {
  const Rect picture{0, 0, W, H};
  // This member draws the whole Picture at the origin instead of copying a
  // block.
  Surface clipped(Display,
                  ClippedPolygon(context, {W, H, WrapSub(W, Twice(PartW)), H, W, WrapSub(H, Twice(PartH))}, picture));
  DrawBitmap(context, clipped, 0, 0, Picture);
}

// Triangles whose free edge pivots about a corner or the centre; together
// they tile the picture once the extents reach it.

void DiagonalSweepAnticlockwise(ORVANTA_EFFECT_PARAMS) {
  const Rect picture{0, 0, W, H};
  CopyThroughRegion(context, Display, Picture, W, H,
                    CombineInOrder(ClippedPolygon(context, {0, H, 0, 0, PartW, H}, picture), RegionOp::Or,
                                   {ClippedPolygon(context, {W, H, W, 0, WrapSub(W, PartW), 0}, picture)}));
}

void DiagonalSweepClockwise(ORVANTA_EFFECT_PARAMS) {
  const Rect picture{0, 0, W, H};
  CopyThroughRegion(context, Display, Picture, W, H,
                    CombineInOrder(ClippedPolygon(context, {W, 0, 0, 0, W, PartH}, picture), RegionOp::Or,
                                   {ClippedPolygon(context, {W, H, 0, H, 0, WrapSub(H, PartH)}, picture)}));
}

void StarburstClockwise(ORVANTA_EFFECT_PARAMS) {
  const Rect picture{0, 0, W, H};
  const int32_t cx = W / 2;
  const int32_t cy = H / 2;
  CopyThroughRegion(context, Display, Picture, W, H,
                    CombineInOrder(ClippedPolygon(context, {cx, cy, 0, 0, PartW, 0}, picture), RegionOp::Or,
                                   {ClippedPolygon(context, {cx, cy, 0, H, 0, WrapSub(H, PartH)}, picture),
                                    ClippedPolygon(context, {cx, cy, W, H, WrapSub(W, PartW), H}, picture),
                                    ClippedPolygon(context, {cx, cy, W, 0, W, PartH}, picture)}));
}

void StarburstAnticlockwise(ORVANTA_EFFECT_PARAMS) {
  const Rect picture{0, 0, W, H};
  const int32_t cx = W / 2;
  const int32_t cy = H / 2;
  CopyThroughRegion(context, Display, Picture, W, H,
                    CombineInOrder(ClippedPolygon(context, {cx, cy, 0, 0, 0, PartH}, picture), RegionOp::Or,
                                   {ClippedPolygon(context, {cx, cy, 0, H, PartW, H}, picture),
                                    ClippedPolygon(context, {cx, cy, W, H, W, WrapSub(H, PartH)}, picture),
                                    ClippedPolygon(context, {cx, cy, W, 0, WrapSub(W, PartW), 0}, picture)}));
}

// Point-down triangles on a grid of cells; at Progress 100 each reaches twice
// the cell size, so together they cover every point.
void TriangularShred(ORVANTA_EFFECT_PARAMS) {
  const Rect picture{0, 0, W, H};
  const int32_t cell_width = W / 10 + 1;
  const int32_t cell_height = H / 10 + 1;
  const int32_t dx = MulDiv(cell_width, Progress, 50);
  const int32_t dy = MulDiv(cell_height, Progress, 50);
  CopyThroughRegion(
      context, Display, Picture, W, H,
      UniteGrid(context, cell_width, cell_height, W, WrapAdd(H, cell_height), picture,
                [dx, dy](ShapeUnion& shapes, int32_t x, int32_t y) {
                  const std::array<Point, 3> triangle{
                      {{WrapSub(x, dx), WrapSub(y, dy)}, {x, WrapAdd(y, dy)}, {WrapAdd(x, dx), WrapSub(y, dy)}}};
                  shapes.AddPolygon(triangle);
                }));
}

void SweepClockwise(ORVANTA_EFFECT_PARAMS) { Sweep(context, Display, Picture, W, H, Progress, Turn::Clockwise); }

void SweepAnticlockwise(ORVANTA_EFFECT_PARAMS) {
  Sweep(context, Display, Picture, W, H, Progress, Turn::Anticlockwise);
}

}  // namespace orvanta
