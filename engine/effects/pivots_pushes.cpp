// SPDX-License-Identifier: MIT
#include "engine/effects/pivots_pushes.h"

#include "platform/int32.h"
#include "platform/raster.h"

namespace orvanta {

// ---------------------------------------------------------------------------
// Pushes and slide-outs.

// With L the picture's length along the axis and P the revealed part, a
// forward move puts the old content at P (from 0) and the Picture's strip at
// 0; a backward one puts the old content at 0 (from P) and the strip at
// L - P. A push shows the strip that enters first, the far end of the
// Picture; a slide-out shows the Picture where it lies. The squeeze scales
// the whole Display into the old content's place instead of shifting it.
//
// The raster layer makes a transfer within one bitmap read an unchanged
// copy, which the overlapping first transfer relies on. When P exceeds L on
// the last frame the first transfer's length is negative: a shift then draws
// nothing, and a mirrored squeeze lands outside the Display or under the
// strip.
std::array<LineTransfer, 2> MoveTransfers(MoveDirection direction, MoveKind kind, int32_t length, int32_t part) {
  using enum LineTransfer::From;
  using enum LineTransfer::Kind;
  const bool forward = direction == MoveDirection::Forward;
  const int32_t rest = WrapSub(length, part);
  const int32_t old_content = forward ? part : 0;
  const LineTransfer moved = kind == MoveKind::Squeeze
                                 ? LineTransfer{Display, Stretch, {old_content, rest, 0, length}}
                                 : LineTransfer{Display, Copy, {old_content, rest, forward ? 0 : part, rest}};
  const int32_t strip = forward ? 0 : rest;
  const int32_t entering = forward ? rest : 0;
  return {moved, LineTransfer{Picture, Copy, {strip, part, kind == MoveKind::SlideOut ? strip : entering, part}}};
}

namespace {

LineAxis AxisOf(MoveAxis axis) { return axis == MoveAxis::Horizontal ? LineAxis::Columns : LineAxis::Rows; }

}  // namespace

void MoveFrame(RasterContext& context, Bitmap& Display, const Bitmap& Picture, int32_t W, int32_t H, int32_t PartW,
               int32_t PartH, MoveAxis axis, MoveDirection direction, MoveKind kind) {
  const bool horizontal = axis == MoveAxis::Horizontal;
  for (const LineTransfer& transfer : MoveTransfers(direction, kind, horizontal ? W : H, horizontal ? PartW : PartH)) {
    Issue(context, transfer, AxisOf(axis), Display, Picture);
  }
}

void MovedOnDemand(const OnDemandFrame& frame, MoveAxis axis, MoveDirection direction, MoveKind kind) {
  const bool horizontal = axis == MoveAxis::Horizontal;
  const int32_t length = horizontal ? frame.W() : frame.H();
  LineFrames frames;
  for (int32_t index = 0; index <= frame.index; ++index) {
    const FrameArguments arguments = frame.Frame(index);
    frames.Add(MoveTransfers(direction, kind, length, horizontal ? arguments.PartW : arguments.PartH));
  }
  DrawTracedLines(frame.context, TraceLines(frames, length), AxisOf(axis), frame.display, frame.picture);
}

}  // namespace orvanta
