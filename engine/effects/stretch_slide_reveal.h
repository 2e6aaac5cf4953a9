// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/effect.h"
#include "engine/line_history.h"
#include "engine/on_demand_form.h"
#include "platform/bitmap.h"
#include "platform/raster_context.h"
#include "platform/stretch_mapping.h"
#include "platform/surface.h"

// Stretch, slide and reveal effects: expands, slides, reveals, build-ups, halves, quarters and unrolls (1 to 57).
// Every member brings the Picture in with a few block transfers and draws only what changes, so whatever a
// frame leaves alone keeps what the Display showed before.
//
// A member's transfers follow a handful of rules along each axis, and a member differs from its twin in another
// direction only in which rule each axis takes: "Expand from right" grows the picture from the end of x over the
// whole of y, "Expand from bottom" does the same with the axes swapped, and the corner members combine two such
// rules. So a transfer is written as one Reach per axis, evaluated with the picture's size along that axis (W or
// H) and the part revealed so far (PartW or PartH), and a member is its list of transfers, written in its row of
// the catalogue. The arguments may lie outside the picture on the first and last frames, so the arithmetic wraps
// rather than overflows; the raster layer clips whatever lands outside.

namespace orvanta {

// Where a transfer lands along one axis, and which part of the Picture it reads there.
enum class Reach : uint8_t {
  Whole,             // the whole picture in place
  Start,             // the revealed part at the start, in place
  End,               // the revealed part at the end, in place
  Middle,            // the revealed part centred, in place
  SlidFromStart,     // the whole picture moved in from before the start, its end showing
  SlidFromEnd,       // the whole picture moved in from past the end, its start showing
  GrownAtStart,      // the whole picture squeezed into the revealed part at the start
  GrownAtEnd,        // the same at the end
  GrownAtMiddle,     // the same, centred
  MagnifiedStart,    // the revealed part at the picture's start, magnified over more than the whole
  MagnifiedEnd,      // the same with the part at the picture's end
  MagnifiedMiddle,   // the same with the centred part, overhanging both ends
  StartHalf,         // half the revealed part at the start, in place
  EndHalf,           // half the revealed part at the end, in place
  StartHalfGrown,    // the picture's first half squeezed into half the revealed part at the start
  EndHalfGrown,      // the picture's second half squeezed into half the revealed part at the end
  FirstHalf,         // the picture's first half in place
  SecondHalf,        // the picture's second half in place
  FirstHalfSlid,     // the picture's first half moved in from before the start by half the revealed part
  SecondHalfSlid,    // the picture's second half moved in from past the end by half the revealed part
  SliverAfterStart,  // what is not revealed yet, stretched from a sliver just after the revealed start
  SliverBeforeEnd,   // what is not revealed yet, stretched from a sliver just before the revealed end
};

enum class TransferKind : uint8_t { Copy, Stretch };

// Where a transfer lands along one axis and what it reads there; a copy reads
// as many lines as it writes.
using Span = raster::AxisStretch;

struct Transfer {
  TransferKind kind;
  Reach across;  // along x
  Reach down;    // along y
};

constexpr Transfer Copy(Reach across, Reach down) { return {TransferKind::Copy, across, down}; }
constexpr Transfer Stretch(Reach across, Reach down) { return {TransferKind::Stretch, across, down}; }

// Issues the transfers in the order given, through the surface's clip.
void DrawTransfers(RasterContext& context, std::span<const Transfer> transfers, Surface& Display, const Bitmap& Picture,
                   int32_t W, int32_t H, int32_t PartW, int32_t PartH);

// A member made of transfers only: its row names them, in the order they are issued.
template <Transfer... transfers>
void Transfers(ORVANTA_EFFECT_PARAMS) {
  static constexpr Transfer kTransfers[] = {transfers...};
  Surface surface(Display);
  DrawTransfers(context, kTransfers, surface, Picture, W, H, PartW, PartH);
}

// Frame k of such a member on demand. Its frames only copy the Picture, so
// each pixel shows what the last frame to write it wrote there: walking back
// from frame k, each frame is drawn through the part of what it writes that
// no later frame wrote, until nothing is left or the frames run out. Each
// pixel is written once; a slide's last frame, which leaves a strip for the
// frame before it, costs a frame.
void LastWrittenOnDemand(std::span<const Transfer> transfers, const OnDemandFrame& frame);

template <Transfer... transfers>
inline constexpr OnDemandForm LastWritten{OnDemandMethod::Replay, [](const OnDemandFrame& frame) {
                                            static constexpr Transfer kTransfers[] = {transfers...};
                                            LastWrittenOnDemand(kTransfers, frame);
                                          }};

// The unroll members: the revealed part in place and, next to it, a shaded roll mirroring the strip beyond it,
// across the columns (from the left or right) or the rows (from the top or bottom).
enum class RollFrom : uint8_t { Start, End };

// One frame's roll along its axis: the mirror stretch of the strip beyond
// it into the width lines from start, and the revealed part copied in place.
struct Roll {
  int32_t width;
  int32_t start;
  Span mirror;
  Span revealed;
};
Roll RollOf(RollFrom side, int32_t size, int32_t part);

void UnrollFrame(RasterContext& context, LineAxis axis, RollFrom side, Bitmap& Display, const Bitmap& Picture,
                 int32_t W, int32_t H, int32_t PartW, int32_t PartH);

template <LineAxis axis, RollFrom side>
void Unroll(ORVANTA_EFFECT_PARAMS) {
  UnrollFrame(context, axis, side, Display, Picture, W, H, PartW, PartH);
}

// Frame k of an unroll on demand. A frame writes its roll and its revealed
// part from the Picture and then shades the roll; only a line of the roll
// whose mirrored source lies outside the Picture is shaded without being
// written, over what the frame before left. So frame k is drawn as a frame,
// over the Display with the lines it does not write put back as the frames
// before left them: each followed back through the frames that shaded it to
// the frame that wrote it, its shadings composed into one table.
void UnrollOnDemand(const OnDemandFrame& frame, LineAxis axis, RollFrom side);

template <LineAxis axis, RollFrom side>
inline constexpr OnDemandForm Unrolled{OnDemandMethod::Replay,
                                       [](const OnDemandFrame& frame) { UnrollOnDemand(frame, axis, side); }};

// The offsets the shading of a roll of count lines adds, line by line, or
// none for count < 2 or amount 0.
std::vector<int32_t> ShadeOffsets(LineAxis axis, uint8_t amount, int32_t count);

// The shading of the roll. Each adds a signed offset to the blue, green and red bytes of a band of count
// columns from first_column (rows from first_row), clamped to 0..255; the fourth byte is kept. The offsets
// form a ramp from -amount towards the middle of the band and back. Nothing happens for count < 2 or amount 0.
// A band reaching past the bitmap is cut to it. The rows are shared among the
// context's row threads.
void ShadeColumns(const RasterContext& context, Bitmap& target, uint8_t amount, int32_t first_column, int32_t count);
void ShadeRows(const RasterContext& context, Bitmap& target, uint8_t amount, int32_t first_row, int32_t count);

// Reveal in to centre (54): the whole Picture through a clip that leaves out the centre still covered.
void RevealInToCentre(ORVANTA_EFFECT_PARAMS);

}  // namespace orvanta
