// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>

#include "engine/effect.h"
#include "platform/raster_context.h"
#include "platform/region.h"
#include "platform/shape_union.h"

// Curved and elliptic reveals, diagonals, diagonal sweeps, starbursts, the triangular shred and the sweeps.
//
// Each member builds one region from rounded rectangles, triangles or a pie
// slice and copies the Picture through it. The geometry helpers below are
// shared with the shape family, which builds its regions the same way.

namespace orvanta {

// Rounds to the nearest integer, halves to the even neighbour, and wraps the
// result to 32 bits as the shape arithmetic around it does.
int32_t RoundHalfEven(long double value);

// The winding polygon of a braced coordinate list x0, y0, x1, y1, ..., cut
// to clip so that a shape reaching far outside costs only the rows inside.
Region ClippedPolygon(const RasterContext& context, std::initializer_list<int32_t> coordinates, const Rect& clip);

// accumulator op shapes[0], then op shapes[1], and so on, in order. With XOR
// the order and any overlaps matter, so the shapes are never united first.
Region CombineInOrder(Region accumulator, RegionOp op, std::initializer_list<Region> shapes);

// The union of one shape per centre of a grid of cells, cut to clip: centres
// at odd multiples of the cell size, x = cell_width, 3 * cell_width, ...
// while the cell before it starts below x_limit, and for each x, y likewise
// below y_limit. add_shape(shapes, x, y) adds the shape of centre (x, y). No
// region when the grid holds no centre.
template <typename AddShape>
std::optional<Region> UniteGrid(const RasterContext& context, int32_t cell_width, int32_t cell_height, int32_t x_limit,
                                int32_t y_limit, const Rect& clip, AddShape add_shape) {
  // A cell of no size would never leave its row.
  if (cell_width < 1 || cell_height < 1 || x_limit <= 0 || y_limit <= 0) return std::nullopt;
  ShapeUnion shapes(clip);
  for (int64_t cell_x = 0; cell_x < x_limit; cell_x += 2 * int64_t{cell_width}) {
    for (int64_t cell_y = 0; cell_y < y_limit; cell_y += 2 * int64_t{cell_height}) {
      add_shape(shapes, static_cast<int32_t>(cell_x + cell_width), static_cast<int32_t>(cell_y + cell_height));
    }
  }
  return shapes.Build(context);
}

// The pie slice with its apex at (cx, cy) and the given radius: a polygon of
// the apex and arc_points points of the arc from start_angle on, in steps of
// (end_angle - start_angle) / arc_points, so the last arc point lies one step
// short of end_angle. Angles are radians; as y grows downwards, increasing
// angles turn clockwise. Fewer than 1 arc point gives the empty region.
Region SweepRegion(const RasterContext& context, int32_t cx, int32_t cy, int32_t radius, long double start_angle,
                   long double end_angle, int32_t arc_points);

void CurvedRevealFromLeft(ORVANTA_EFFECT_PARAMS);
void CurvedRevealFromRight(ORVANTA_EFFECT_PARAMS);
void CurvedRevealFromTop(ORVANTA_EFFECT_PARAMS);
void CurvedRevealFromBottom(ORVANTA_EFFECT_PARAMS);
void CurvedRevealFromTopLeft(ORVANTA_EFFECT_PARAMS);
void CurvedRevealFromTopRight(ORVANTA_EFFECT_PARAMS);
void CurvedRevealFromBottomLeft(ORVANTA_EFFECT_PARAMS);
void CurvedRevealFromBottomRight(ORVANTA_EFFECT_PARAMS);
void EllipticRevealOutFromCentre(ORVANTA_EFFECT_PARAMS);
void EllipticRevealInToCentre(ORVANTA_EFFECT_PARAMS);
void RevealDiagonalFromTopLeft(ORVANTA_EFFECT_PARAMS);
void RevealDiagonalFromTopRight(ORVANTA_EFFECT_PARAMS);
void RevealDiagonalFromBottomLeft(ORVANTA_EFFECT_PARAMS);
void RevealDiagonalFromBottomRight(ORVANTA_EFFECT_PARAMS);
void DiagonalSweepAnticlockwise(ORVANTA_EFFECT_PARAMS);
void DiagonalSweepClockwise(ORVANTA_EFFECT_PARAMS);
void StarburstClockwise(ORVANTA_EFFECT_PARAMS);
void StarburstAnticlockwise(ORVANTA_EFFECT_PARAMS);
void TriangularShred(ORVANTA_EFFECT_PARAMS);
void SweepClockwise(ORVANTA_EFFECT_PARAMS);
void SweepAnticlockwise(ORVANTA_EFFECT_PARAMS);

}  // namespace orvanta
