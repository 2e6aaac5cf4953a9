#include "engine/effects/pivots_pushes.h"

#include <cstddef>
#include <numbers>
#include <span>

#include "engine/region_toolkit.h"
#include "platform/int32.h"
#include "platform/raster.h"

namespace orvanta {

// ---------------------------------------------------------------------------
// Pivots.

// Display pixel (x, y) reads Picture pixel (sx, sy) with, for dx = x + 1 - Px
// and dv = Py + 1 - y,
//
//     sx = Px + ((dx * C - dv * S) >> 16),   sy = Py - ((dx * S + dv * C) >> 16),
//
// S and C being the sine and cosine of -Angle in 16-bit fixed point. Along a
// row dx grows by one, so both sums grow by C and S: the products are formed
// once per row and the inner loop only adds. Sums that wrap around in 32
// bits wrap the same way whether they are built by adding or multiplying.
void RotatePicture(Bitmap& Display, const Bitmap& Picture, int32_t Px, int32_t Py, long double Angle) {
  const std::span<uint32_t> target = Display.Pixels32();
  const std::span<const uint32_t> source = Picture.Pixels32();
  if (target.empty() || source.empty()) return;

  const auto [sine, cosine] = SinCos(-Angle);
  // The conversion truncates toward zero; |value| <= 65536 always fits.
  const auto S = static_cast<int32_t>(sine * 65536);
  const auto C = static_cast<int32_t>(cosine * 65536);

  const int32_t width = Display.Width();
  const int32_t height = Display.Height();
  const auto source_width = static_cast<uint32_t>(Picture.Width());
  const auto source_height = static_cast<uint32_t>(Picture.Height());
  const int32_t first_dx = WrapSub(1, Px);
  const int32_t first_dx_cosine = WrapMul(first_dx, C);
  const int32_t first_dx_sine = WrapMul(first_dx, S);

  for (int32_t y = 0; y < height; ++y) {
    const int32_t dv = WrapSub(WrapAdd(Py, 1), y);
    int32_t column_sum = WrapSub(first_dx_cosine, WrapMul(dv, S));
    int32_t row_sum = WrapAdd(first_dx_sine, WrapMul(dv, C));
    // Storage is bottom-up: row y is the (height - 1 - y)-th row stored.
    uint32_t* out = target.data() + static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width);
    for (int32_t x = 0; x < width; ++x) {
      const auto sx = static_cast<uint32_t>(WrapAdd(Px, ShiftRightFloor(column_sum, 16)));
      const auto sy = static_cast<uint32_t>(WrapSub(Py, ShiftRightFloor(row_sum, 16)));
      // Unsigned comparison: a negative coordinate becomes a huge one.
      if (sx < source_width && sy < source_height) {
        out[x] = source[static_cast<std::size_t>(source_height - 1 - sy) * source_width + sx];
      }
      column_sum = WrapAdd(column_sum, C);
      row_sum = WrapAdd(row_sum, S);
    }
  }
}

void PivotFrame(Bitmap& Display, const Bitmap& Picture, int32_t W, int32_t H, int32_t Progress, Swing swing,
                PivotSide column, PivotSide row) {
  // In 64 bits: a Progress near either end of the 32-bit range must not
  // overflow the subtraction.
  const int64_t turn = swing == Swing::Closing ? int64_t{100} - Progress : int64_t{Progress} - 100;
  const long double angle = static_cast<long double>(turn) * std::numbers::pi_v<long double> / 200;
  const int32_t Px = column == PivotSide::Before ? -1 : W;
  const int32_t Py = row == PivotSide::Before ? -1 : H;
  RotatePicture(Display, Picture, Px, Py, angle);
}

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
void MoveFrame(Bitmap& Display, const Bitmap& Picture, int32_t W, int32_t H, int32_t PartW, int32_t PartH,
               MoveAxis axis, MoveDirection direction, MoveKind kind) {
  const bool horizontal = axis == MoveAxis::Horizontal;
  const bool forward = direction == MoveDirection::Forward;
  const int32_t length = horizontal ? W : H;
  const int32_t part = horizontal ? PartW : PartH;
  const int32_t rest = WrapSub(length, part);

  const Block old_content = BlockAlong(axis, forward ? part : 0, rest, W, H);
  if (kind == MoveKind::Squeeze) {
    StretchBlt(Display, old_content.x, old_content.y, old_content.w, old_content.h, Display, 0, 0, W, H);
  } else {
    const Block from = BlockAlong(axis, forward ? 0 : part, rest, W, H);
    BitBlt(Display, old_content.x, old_content.y, old_content.w, old_content.h, Display, from.x, from.y);
  }

  const int32_t strip_offset = forward ? 0 : rest;
  const Block strip = BlockAlong(axis, strip_offset, part, W, H);
  const int32_t entering_offset = forward ? rest : 0;
  const Block from = BlockAlong(axis, kind == MoveKind::SlideOut ? strip_offset : entering_offset, part, W, H);
  BitBlt(Display, strip.x, strip.y, strip.w, strip.h, Picture, from.x, from.y);
}

}  // namespace orvanta
