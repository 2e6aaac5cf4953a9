// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "engine/effect.h"
#include "engine/line_history.h"
#include "engine/on_demand_form.h"
#include "platform/bitmap.h"
#include "platform/raster_context.h"

// Pivots, pushes and slide-outs.
//
// The pivots swing the Picture into place about a point just outside one
// corner, working on 32-bit pixel memory. The pushes and slide-outs move the
// Display's current content away from one edge with a transfer of the
// Display onto itself, then draw a strip of the Picture at that edge; they
// work through block transfers only, at any pixel format.

namespace orvanta {

// Overwrites each Display pixel whose source, rotated by angle radians about
// the pivot column pivot_x and row pivot_y, lies inside the Picture; every other
// Display pixel keeps its value. The rotation runs in 16-bit fixed point
// with 32-bit wrap-around arithmetic, so a frame is the same bit for bit on
// every machine. Both bitmaps must be 32 bits per pixel, or both 64;
// otherwise nothing is drawn. The rows are shared among the context's row threads.
void RotatePicture(const RasterContext& context, Bitmap& Display, const Bitmap& Picture, int32_t pivot_x,
                   int32_t pivot_y, long double angle);

// A turn as the rotation works it out: the pivot and the sine and cosine of
// -angle in 16-bit fixed point, truncated toward zero.
struct PivotTurn {
  int32_t pivot_x, pivot_y;
  int32_t sine, cosine;
};
PivotTurn PivotTurnOf(int32_t pivot_x, int32_t pivot_y, long double angle);

// The columns first to end - 1 of Display row y that a turn draws, with the
// sums the walk starts from there; a checked row, whose sums wrap around,
// tests each of its pixels instead.
struct RowWalk {
  int32_t first, end;
  int32_t column_sum, row_sum;
  bool checked;
};
RowWalk RowWalkOf(const PivotTurn& turn, int32_t width, uint32_t source_width, uint32_t source_height, int32_t y);

// The Picture pixel a turn draws at Display pixel (x, y), if any.
std::optional<std::pair<int32_t, int32_t>> SourceOfPixel(const PivotTurn& turn, uint32_t source_width,
                                                         uint32_t source_height, int32_t x, int32_t y);

// Which way a pivot turns as Progress grows: Closing turns by
// (100 - Progress) * pi / 200, Opening by its negation. Both come to rest at
// Progress 100.
enum class Swing : uint8_t { Closing, Opening };
// Where the pivot lies along one axis: one line before the first (-1) or
// one line past the last (W or H).
enum class PivotSide : uint8_t { Before, After };

// One frame of a pivot: the angle from Progress, the pivot from W and H.
void PivotFrame(const RasterContext& context, Bitmap& Display, const Bitmap& Picture, int32_t W, int32_t H,
                int32_t Progress, Swing swing, PivotSide column, PivotSide row);

template <Swing swing, PivotSide column, PivotSide row>
void Pivot(ORVANTA_EFFECT_PARAMS) {
  PivotFrame(context, Display, Picture, W, H, Progress, swing, column, row);
}

// Frame k of a pivot on demand: frame k turned over the Display with what
// the frames before left where it does not reach put back. As the Picture
// turns toward rest the region it covers only grows, so those are the
// pixels just outside frame k's, which some earlier frame covered where the
// fixed-point rounding of its turn reached a little further; each is
// followed back frame by frame until one covered it, or until its exact
// turn lies clear of the Picture, which no earlier turn then reached.
void PivotOnDemand(const OnDemandFrame& frame, Swing swing, PivotSide column, PivotSide row);

template <Swing swing, PivotSide column, PivotSide row>
inline constexpr OnDemandForm Pivoted{OnDemandMethod::Replay,
                                      [](const OnDemandFrame& frame) { PivotOnDemand(frame, swing, column, row); }};

// The axis a push or slide-out moves along, and the way the old content
// travels on it: Forward is right (or down), Backward left (or up). The
// Picture enters at the edge the content leaves.
enum class MoveAxis : uint8_t { Horizontal, Vertical };
enum class MoveDirection : uint8_t { Forward, Backward };
// Push: the old content is shifted and the far strip of the Picture enters.
// Squeeze: the whole old content is scaled into what the strip leaves.
// SlideOut: the old content is shifted and the Picture is uncovered in place.
enum class MoveKind : uint8_t { Push, Squeeze, SlideOut };

// The two transfers of a push or slide-out frame along its axis, of length
// lines with part of them revealed: the Display moved onto itself, then the
// Picture's strip.
std::array<LineTransfer, 2> MoveTransfers(MoveDirection direction, MoveKind kind, int32_t length, int32_t part);

// One frame of a push or slide-out.
void MoveFrame(RasterContext& context, Bitmap& Display, const Bitmap& Picture, int32_t W, int32_t H, int32_t PartW,
               int32_t PartH, MoveAxis axis, MoveDirection direction, MoveKind kind);

template <MoveAxis axis, MoveDirection direction, MoveKind kind>
void Move(ORVANTA_EFFECT_PARAMS) {
  MoveFrame(context, Display, Picture, W, H, PartW, PartH, axis, direction, kind);
}

// Frame k of a push or slide-out on demand: every line of the Display traced
// back through the transfers of frames 0 to k (line_history.h), then drawn
// once from the line it shows.
void MovedOnDemand(const OnDemandFrame& frame, MoveAxis axis, MoveDirection direction, MoveKind kind);

template <MoveAxis axis, MoveDirection direction, MoveKind kind>
inline constexpr OnDemandForm Moved{OnDemandMethod::Replay,
                                    [](const OnDemandFrame& frame) { MovedOnDemand(frame, axis, direction, kind); }};

}  // namespace orvanta
