// SPDX-License-Identifier: MIT
#include "engine/effects/pivots_pushes.h"

#include "platform/int32.h"
#include "platform/raster.h"

namespace orvanta {

// ---------------------------------------------------------------------------
// Pushes and slide-outs.

namespace {

// A block that spans the whole picture across the axis and length lines
// from offset along it, as the x, y, w, h of a transfer.
struct Block {
  int32_t x, y, w, h;
};

Block BlockAlong(MoveAxis axis, int32_t offset, int32_t length, int32_t W, int32_t H) {
  return axis == MoveAxis::Horizontal ? Block{offset, 0, length, H} : Block{0, offset, W, length};
}

}  // namespace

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
void MoveFrame(RasterContext& context, Bitmap& Display, const Bitmap& Picture, int32_t W, int32_t H, int32_t PartW,
               int32_t PartH, MoveAxis axis, MoveDirection direction, MoveKind kind) {
  const bool horizontal = axis == MoveAxis::Horizontal;
  const bool forward = direction == MoveDirection::Forward;
  const int32_t length = horizontal ? W : H;
  const int32_t part = horizontal ? PartW : PartH;
  const int32_t rest = WrapSub(length, part);

  const Block old_content = BlockAlong(axis, forward ? part : 0, rest, W, H);
  if (kind == MoveKind::Squeeze) {
    StretchBlt(context, Display, old_content.x, old_content.y, old_content.w, old_content.h, Display, 0, 0, W, H);
  } else {
    const Block from = BlockAlong(axis, forward ? 0 : part, rest, W, H);
    BitBlt(context, Display, old_content.x, old_content.y, old_content.w, old_content.h, Display, from.x, from.y);
  }

  const int32_t strip_offset = forward ? 0 : rest;
  const Block strip = BlockAlong(axis, strip_offset, part, W, H);
  const int32_t entering_offset = forward ? rest : 0;
  const Block from = BlockAlong(axis, kind == MoveKind::SlideOut ? strip_offset : entering_offset, part, W, H);
  BitBlt(context, Display, strip.x, strip.y, strip.w, strip.h, Picture, from.x, from.y);
}

}  // namespace orvanta
