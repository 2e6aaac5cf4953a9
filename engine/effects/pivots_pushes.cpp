#include "engine/effects/pivots_pushes.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <numbers>
#include <span>

#include "engine/region_toolkit.h"
#include "platform/int32.h"
#include "platform/raster.h"
#include "platform/row_split.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orvanta {

// ---------------------------------------------------------------------------
// Pivots.

namespace {

// The x in [0, count) with lower <= start + x * slope < upper, in 64 bits
// where nothing wraps: a linear function crosses each bound once, so the x
// form one run.
struct Run {
  int64_t begin, end;
};

int64_t FloorDivide(int64_t numerator, int64_t denominator) {
  const int64_t quotient = numerator / denominator;
  return numerator % denominator != 0 && (numerator < 0) != (denominator < 0) ? quotient - 1 : quotient;
}

Run RunWithin(int64_t start, int64_t slope, int64_t lower, int64_t upper, int64_t count) {
  Run run{0, count};
  if (slope > 0) {
    run = {-FloorDivide(start - lower, slope), -FloorDivide(start - upper, slope)};
  } else if (slope < 0) {
    run = {FloorDivide(start - upper, -slope) + 1, FloorDivide(start - lower, -slope) + 1};
  } else if (start < lower || start >= upper) {
    run = {0, 0};
  }
  return {std::clamp<int64_t>(run.begin, 0, count), std::clamp<int64_t>(run.end, 0, count)};
}

#if defined(__SSE2__)
// start, start + step, start + 2 step and start + 3 step, wrapping like the
// sums of the scalar loop.
__m128i Ramp(int32_t start, int32_t step) {
  return _mm_setr_epi32(start, WrapAdd(start, step), WrapAdd(start, WrapMul(2, step)),
                        WrapAdd(start, WrapMul(3, step)));
}
#endif

bool FitsInt32(int64_t value) {
  return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
}

}  // namespace

// With the pivot at column px and row py, Display pixel (x, y) reads Picture
// pixel (sx, sy) with, for dx = x + 1 - px and dv = py + 1 - y,
//
//     sx = px + ((dx * c - dv * s) >> 16),   sy = py - ((dx * s + dv * c) >> 16),
//
// s and c being the sine and cosine of -angle in 16-bit fixed point. Along a
// row dx grows by one, so both sums grow by c and s: the products are formed
// once per row and the inner loop only adds. Sums that wrap around in 32
// bits wrap the same way whether they are built by adding or multiplying.
//
// A row whose sums do not wrap anywhere (every row of any picture of a
// sensible size) reads the Picture over one run of columns, found from the
// linear sums by two divisions; only that run is walked, with no test per
// pixel. Rows are independent and are split among the row threads.
void RotatePicture(Bitmap& Display, const Bitmap& Picture, int32_t pivot_x, int32_t pivot_y, long double angle) {
  const std::span<uint32_t> target = Display.Pixels32();
  const std::span<const uint32_t> source = Picture.Pixels32();
  if (target.empty() || source.empty()) return;

  const auto [sine, cosine] = SinCos(-angle);
  // The conversion truncates toward zero; |value| <= 65536 always fits.
  const auto s = static_cast<int32_t>(sine * 65536);
  const auto c = static_cast<int32_t>(cosine * 65536);

  const int32_t width = Display.Width();
  const int32_t height = Display.Height();
  const auto source_width = static_cast<uint32_t>(Picture.Width());
  const auto source_height = static_cast<uint32_t>(Picture.Height());
  const int32_t first_dx = WrapSub(1, pivot_x);
  const int32_t first_dx_cosine = WrapMul(first_dx, c);
  const int32_t first_dx_sine = WrapMul(first_dx, s);
  constexpr int64_t kOne = int64_t{1} << 16;

  // Columns first to end of a row, from the sums at column first; Checked
  // tests every pixel against the Picture's bounds.
  // The values the loop reads are copied into locals first: the stores go
  // through a uint32_t pointer, which may alias any captured 32-bit value,
  // and would make the compiler read each one afresh for every pixel.
  const auto walk = [&]<bool Checked>(uint32_t* out, int32_t first, int32_t end, int32_t column_sum, int32_t row_sum) {
    const int32_t px = pivot_x, py = pivot_y, column_step = c, row_step = s;
    const uint32_t columns = source_width, rows = source_height;
    const uint32_t* const pixels = source.data();
    int32_t x = first;
#if defined(__SSE2__)
    // Four pixels at a time on a run: the rows-from-the-bottom index of the
    // source row and the column go into the halves of each 32-bit lane, and
    // one multiply-add of 16-bit pairs forms row * width + column, exactly
    // while both sides of the Picture stay below 2^15.
    constexpr uint32_t kPairLimit = 1u << 15;
    if (!Checked && columns < kPairLimit && rows < kPairLimit && x + 4 <= end) {
      __m128i column_sums = Ramp(column_sum, column_step);
      __m128i row_sums = Ramp(row_sum, row_step);
      const __m128i column_stride = _mm_set1_epi32(WrapMul(4, column_step));
      const __m128i row_stride = _mm_set1_epi32(WrapMul(4, row_step));
      const __m128i column_base = _mm_set1_epi32(px);
      // rows - 1 - sy = (rows - 1 - py) + (row_sum >> 16).
      const __m128i row_base = _mm_set1_epi32(WrapSub(WrapSub(static_cast<int32_t>(rows), 1), py));
      const __m128i low_half = _mm_set1_epi32(0xFFFF);
      const __m128i weights = _mm_set1_epi32(static_cast<int32_t>(columns << 16 | 1));
      alignas(16) int32_t index[4];
      for (; x + 4 <= end; x += 4) {
        const __m128i sx = _mm_add_epi32(_mm_srai_epi32(column_sums, 16), column_base);
        const __m128i row_from_bottom = _mm_add_epi32(_mm_srai_epi32(row_sums, 16), row_base);
        const __m128i pairs = _mm_or_si128(_mm_slli_epi32(row_from_bottom, 16), _mm_and_si128(sx, low_half));
        _mm_store_si128(reinterpret_cast<__m128i*>(index), _mm_madd_epi16(pairs, weights));
        for (int lane_index = 0; lane_index < 4; ++lane_index) {
          out[x + lane_index] = pixels[static_cast<uint32_t>(index[lane_index])];
        }
        column_sums = _mm_add_epi32(column_sums, column_stride);
        row_sums = _mm_add_epi32(row_sums, row_stride);
      }
      column_sum = WrapAdd(column_sum, WrapMul(x - first, column_step));
      row_sum = WrapAdd(row_sum, WrapMul(x - first, row_step));
    }
#endif
    for (; x < end; ++x) {
      const auto sx = static_cast<uint32_t>(WrapAdd(px, ShiftRightFloor(column_sum, 16)));
      const auto sy = static_cast<uint32_t>(WrapSub(py, ShiftRightFloor(row_sum, 16)));
      // Unsigned comparison: a negative coordinate becomes a huge one.
      if (!Checked || (sx < columns && sy < rows)) {
        out[x] = pixels[static_cast<std::size_t>(rows - 1 - sy) * columns + sx];
      }
      column_sum = WrapAdd(column_sum, column_step);
      row_sum = WrapAdd(row_sum, row_step);
    }
  };

  SplitRows(height, width, [&](int32_t first_row, int32_t end_row) {
    for (int32_t y = first_row; y < end_row; ++y) {
      const int32_t dv = WrapSub(WrapAdd(pivot_y, 1), y);
      const int32_t column_sum = WrapSub(first_dx_cosine, WrapMul(dv, s));
      const int32_t row_sum = WrapAdd(first_dx_sine, WrapMul(dv, c));
      // Storage is bottom-up: row y is the (height - 1 - y)-th row stored.
      uint32_t* out = target.data() + static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width);

      const int64_t exact_dv = int64_t{pivot_y} + 1 - y;
      const int64_t exact_column_sum = (int64_t{1} - pivot_x) * c - exact_dv * s;
      const int64_t exact_row_sum = (int64_t{1} - pivot_x) * s + exact_dv * c;
      const int64_t last = width - 1;
      const bool wraps = !FitsInt32(exact_column_sum) || !FitsInt32(exact_column_sum + last * c) ||
                         !FitsInt32(exact_row_sum) || !FitsInt32(exact_row_sum + last * s) ||
                         !FitsInt32(int64_t{pivot_x} + (exact_column_sum >> 16)) ||
                         !FitsInt32(int64_t{pivot_x} + ((exact_column_sum + last * c) >> 16)) ||
                         !FitsInt32(int64_t{pivot_y} - (exact_row_sum >> 16)) ||
                         !FitsInt32(int64_t{pivot_y} - ((exact_row_sum + last * s) >> 16));
      if (wraps) {
        walk.operator()<true>(out, 0, width, column_sum, row_sum);
        continue;
      }
      // sx in [0, source_width) and sy in [0, source_height), as bounds on
      // the sums.
      const Run columns =
          RunWithin(exact_column_sum, c, -int64_t{pivot_x} * kOne, (int64_t{source_width} - pivot_x) * kOne, width);
      const Run rows = RunWithin(exact_row_sum, s, (int64_t{pivot_y} - source_height + 1) * kOne,
                                 (int64_t{pivot_y} + 1) * kOne, width);
      const auto first = static_cast<int32_t>(std::max(columns.begin, rows.begin));
      const auto end = static_cast<int32_t>(std::min(columns.end, rows.end));
      if (first >= end) continue;
      walk.operator()<false>(out, first, end, WrapAdd(column_sum, WrapMul(first, c)),
                             WrapAdd(row_sum, WrapMul(first, s)));
    }
  });
}

void PivotFrame(Bitmap& Display, const Bitmap& Picture, int32_t W, int32_t H, int32_t Progress, Swing swing,
                PivotSide column, PivotSide row) {
  // In 64 bits: a Progress near either end of the 32-bit range must not
  // overflow the subtraction.
  const int64_t turn = swing == Swing::Closing ? int64_t{100} - Progress : int64_t{Progress} - 100;
  const long double angle = static_cast<long double>(turn) * std::numbers::pi_v<long double> / 200;
  const int32_t pivot_x = column == PivotSide::Before ? -1 : W;
  const int32_t pivot_y = row == PivotSide::Before ? -1 : H;
  RotatePicture(Display, Picture, pivot_x, pivot_y, angle);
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
