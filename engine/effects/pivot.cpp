// SPDX-License-Identifier: MIT
// The pivots: the Picture rotated about a point just outside one corner.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <numbers>
#include <span>
#include <vector>

#include "engine/effects/pivots_pushes.h"
#include "engine/region_toolkit.h"
#include "platform/int32.h"
#include "platform/row_split.h"
#include "platform/vector_intrinsics.h"

namespace orvanta {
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

bool FitsInt32(int64_t value) {
  return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
}

// What every walk along a row of one frame reads: the Picture, the pivot and
// what the sums grow by from one column to the next. Pixel is a whole pixel
// of four channels: 32 bits at 8 bits a channel, 64 at 16.
template <typename Pixel>
struct Rotation {
  // The Picture's bottom row, and how many pixels on the row above it
  // starts: the width for rows stored bottom-up, its negation for a caller's
  // memory with its rows top-down.
  const Pixel* pixels;
  int32_t pitch;
  uint32_t columns, rows;
  int32_t pivot_x, pivot_y;
  int32_t column_step, row_step;
  // The vector walk forms row * columns + column with one multiply-add of
  // 16-bit pairs, exact while both sides of the Picture stay below 2^15.
  bool indices_fit_pairs;
  // The vector tier's, asked once a frame rather than once a run.
  bool has_sse2, has_avx2;
  // The Display is written past the caches (see kStreamedDisplayBytes).
  bool streamed;
};

// Columns x to end of a row, from the sums at column x; Checked tests every
// pixel against the Picture's bounds. The rotation is copied into a local
// first: the stores go through a pointer to pixels, which may alias any
// value of their size reached through a reference, and would make the
// compiler read each one afresh for every pixel.
template <bool Checked, typename Pixel>
void WalkPixels(const Rotation<Pixel>& rotation, Pixel* out, int32_t x, int32_t end, int32_t column_sum,
                int32_t row_sum) {
  const Rotation<Pixel> r = rotation;
  for (; x < end; ++x) {
    const auto sx = static_cast<uint32_t>(WrapAdd(r.pivot_x, ShiftRightFloor(column_sum, 16)));
    const auto sy = static_cast<uint32_t>(WrapSub(r.pivot_y, ShiftRightFloor(row_sum, 16)));
    // Unsigned comparison: a negative coordinate becomes a huge one.
    if (!Checked || (sx < r.columns && sy < r.rows)) {
      out[x] = r.pixels[static_cast<std::ptrdiff_t>(r.rows - 1 - sy) * r.pitch + sx];
    }
    column_sum = WrapAdd(column_sum, r.column_step);
    row_sum = WrapAdd(row_sum, r.row_step);
  }
}

#if defined(ORVANTA_X86_64)
// start, start + step, start + 2 step and start + 3 step, wrapping like the
// sums of the scalar loop.
__m128i Ramp(int32_t start, int32_t step) {
  return _mm_setr_epi32(start, WrapAdd(start, step), WrapAdd(start, WrapMul(2, step)),
                        WrapAdd(start, WrapMul(3, step)));
}

// The vector walk indexes the Picture from its bottom row by the rows
// counted from the bottom: rows - 1 - sy = (rows - 1 - py) + (row_sum >> 16).
template <typename Pixel>
int32_t RowFromBottomBase(const Rotation<Pixel>& rotation) {
  return WrapSub(WrapSub(static_cast<int32_t>(rotation.rows), 1), rotation.pivot_y);
}

// The pairs' weights (pitch, 1): one multiply-add of 16-bit pairs forms
// row * pitch + column, a signed index.
template <typename Pixel>
int32_t PairWeights(const Rotation<Pixel>& rotation) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(rotation.pitch)) << 16 | 1);
}

// A signed index from 32 bits of a general register.
int32_t IndexIn(uint64_t two, int half) { return static_cast<int32_t>(static_cast<uint32_t>(two >> (32 * half))); }

// The walk four pixels at a time: the row from the bottom and the column go
// into the halves of each 32-bit lane, one multiply-add of 16-bit pairs by
// (pitch, 1) forms row * pitch + column, and each pixel is then loaded on
// its own. Returns the column where it stopped, short of the end by fewer
// than four.
template <typename Pixel>
int32_t IndexedRunSse2(const Rotation<Pixel>& rotation, Pixel* out, int32_t x, int32_t end, int32_t column_sum,
                       int32_t row_sum) {
  const Pixel* const pixels = rotation.pixels;
  __m128i column_sums = Ramp(column_sum, rotation.column_step);
  __m128i row_sums = Ramp(row_sum, rotation.row_step);
  const __m128i column_stride = _mm_set1_epi32(WrapMul(4, rotation.column_step));
  const __m128i row_stride = _mm_set1_epi32(WrapMul(4, rotation.row_step));
  const __m128i column_base = _mm_set1_epi32(rotation.pivot_x);
  const __m128i row_base = _mm_set1_epi32(RowFromBottomBase(rotation));
  const __m128i low_half = _mm_set1_epi32(0xFFFF);
  const __m128i weights = _mm_set1_epi32(PairWeights(rotation));
  for (; x + 4 <= end; x += 4) {
    const __m128i sx = _mm_add_epi32(_mm_srai_epi32(column_sums, 16), column_base);
    const __m128i row_from_bottom = _mm_add_epi32(_mm_srai_epi32(row_sums, 16), row_base);
    const __m128i pairs = _mm_or_si128(_mm_slli_epi32(row_from_bottom, 16), _mm_and_si128(sx, low_half));
    const __m128i indices = _mm_madd_epi16(pairs, weights);
    // The indices come out two at a time through general registers rather
    // than through memory: a store and four reloads per step would compete
    // with the pixels' own loads and stores.
    const auto first_two = static_cast<uint64_t>(_mm_cvtsi128_si64(indices));
    const auto last_two = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(indices, indices)));
    out[x] = pixels[IndexIn(first_two, 0)];
    out[x + 1] = pixels[IndexIn(first_two, 1)];
    out[x + 2] = pixels[IndexIn(last_two, 0)];
    out[x + 3] = pixels[IndexIn(last_two, 1)];
    column_sums = _mm_add_epi32(column_sums, column_stride);
    row_sums = _mm_add_epi32(row_sums, row_stride);
  }
  return x;
}

[[gnu::target("avx2")]] __m256i WideRamp(int32_t start, int32_t step) {
  const __m128i low = Ramp(start, step);
  return _mm256_inserti128_si256(_mm256_castsi128_si256(low), _mm_add_epi32(low, _mm_set1_epi32(WrapMul(4, step))), 1);
}

// The same walk eight pixels at a time, where the walk is limited by its
// arithmetic and its loads rather than by memory: the index arithmetic is
// shared by twice as many pixels. Streamed, the eight pixels go out as one
// 32-byte word past the caches (two of 64-bit pixels), at out + x aligned to
// 32 bytes.
template <bool Streamed, typename Pixel>
[[gnu::target("avx2")]] int32_t IndexedRunAvx2(const Rotation<Pixel>& rotation, Pixel* out, int32_t x, int32_t end,
                                               int32_t column_sum, int32_t row_sum) {
  const Pixel* const pixels = rotation.pixels;
  __m256i column_sums = WideRamp(column_sum, rotation.column_step);
  __m256i row_sums = WideRamp(row_sum, rotation.row_step);
  const __m256i column_stride = _mm256_set1_epi32(WrapMul(8, rotation.column_step));
  const __m256i row_stride = _mm256_set1_epi32(WrapMul(8, rotation.row_step));
  const __m256i column_base = _mm256_set1_epi32(rotation.pivot_x);
  const __m256i row_base = _mm256_set1_epi32(RowFromBottomBase(rotation));
  const __m256i low_half = _mm256_set1_epi32(0xFFFF);
  const __m256i weights = _mm256_set1_epi32(PairWeights(rotation));
  for (; x + 8 <= end; x += 8) {
    const __m256i sx = _mm256_add_epi32(_mm256_srai_epi32(column_sums, 16), column_base);
    const __m256i row_from_bottom = _mm256_add_epi32(_mm256_srai_epi32(row_sums, 16), row_base);
    const __m256i pairs = _mm256_or_si256(_mm256_slli_epi32(row_from_bottom, 16), _mm256_and_si256(sx, low_half));
    const __m256i indices = _mm256_madd_epi16(pairs, weights);
    const __m128i low = _mm256_castsi256_si128(indices);
    const __m128i high = _mm256_extracti128_si256(indices, 1);
    const std::array<uint64_t, 4> two = {
        static_cast<uint64_t>(_mm_cvtsi128_si64(low)), static_cast<uint64_t>(_mm_extract_epi64(low, 1)),
        static_cast<uint64_t>(_mm_cvtsi128_si64(high)), static_cast<uint64_t>(_mm_extract_epi64(high, 1))};
    const auto pixel = [&](int i) { return pixels[IndexIn(two[i / 2], i % 2)]; };
    if constexpr (Streamed && sizeof(Pixel) == 4) {
      const __m256i eight = _mm256_setr_epi32(static_cast<int32_t>(pixel(0)), static_cast<int32_t>(pixel(1)),
                                              static_cast<int32_t>(pixel(2)), static_cast<int32_t>(pixel(3)),
                                              static_cast<int32_t>(pixel(4)), static_cast<int32_t>(pixel(5)),
                                              static_cast<int32_t>(pixel(6)), static_cast<int32_t>(pixel(7)));
      _mm256_stream_si256(reinterpret_cast<__m256i*>(out + x), eight);
    } else if constexpr (Streamed) {
      for (int half = 0; half < 8; half += 4) {
        const __m256i four =
            _mm256_setr_epi64x(static_cast<int64_t>(pixel(half)), static_cast<int64_t>(pixel(half + 1)),
                               static_cast<int64_t>(pixel(half + 2)), static_cast<int64_t>(pixel(half + 3)));
        _mm256_stream_si256(reinterpret_cast<__m256i*>(out + x + half), four);
      }
    } else {
      for (int i = 0; i < 8; ++i) out[x + i] = pixel(i);
    }
    column_sums = _mm256_add_epi32(column_sums, column_stride);
    row_sums = _mm256_add_epi32(row_sums, row_stride);
  }
  return x;
}
#endif

// Columns x to end of a row that reads the Picture at every one of them.
template <typename Pixel>
void WalkRun(const Rotation<Pixel>& rotation, Pixel* out, int32_t x, int32_t end, int32_t column_sum, int32_t row_sum) {
  // Unturned, the run reads one Picture row from one column on: a copy,
  // which the processor streams better than any pixel-by-pixel read.
  if (rotation.column_step == 65536 && rotation.row_step == 0) {
    const auto sx = static_cast<uint32_t>(WrapAdd(rotation.pivot_x, ShiftRightFloor(column_sum, 16)));
    const auto sy = static_cast<uint32_t>(WrapSub(rotation.pivot_y, ShiftRightFloor(row_sum, 16)));
    const Pixel* from = rotation.pixels + static_cast<std::ptrdiff_t>(rotation.rows - 1 - sy) * rotation.pitch + sx;
    std::memcpy(out + x, from, static_cast<std::size_t>(end - x) * sizeof(Pixel));
    return;
  }
#if defined(ORVANTA_X86_64)
  if (rotation.indices_fit_pairs && rotation.has_sse2) {
    // Each walk goes on from where the one before it stopped.
    const int32_t first = x;
    const auto column_sum_at = [&](int32_t at) {
      return WrapAdd(column_sum, WrapMul(at - first, rotation.column_step));
    };
    const auto row_sum_at = [&](int32_t at) { return WrapAdd(row_sum, WrapMul(at - first, rotation.row_step)); };
    if (rotation.streamed) {
      // Streamed words are whole and aligned: the pixels before the first
      // 32-byte boundary go one by one.
      constexpr int32_t kPerWord = 32 / sizeof(Pixel);
      const auto past_boundary = static_cast<int32_t>(reinterpret_cast<uintptr_t>(out + x) % 32 / sizeof(Pixel));
      const int32_t aligned = std::min(end, x + (kPerWord - past_boundary) % kPerWord);
      WalkPixels<false>(rotation, out, x, aligned, column_sum, row_sum);
      x = IndexedRunAvx2<true>(rotation, out, aligned, end, column_sum_at(aligned), row_sum_at(aligned));
    } else if (rotation.has_avx2) {
      x = IndexedRunAvx2<false>(rotation, out, x, end, column_sum, row_sum);
    }
    x = IndexedRunSse2(rotation, out, x, end, column_sum_at(x), row_sum_at(x));
    column_sum = column_sum_at(x);
    row_sum = row_sum_at(x);
  }
#endif
  WalkPixels<false>(rotation, out, x, end, column_sum, row_sum);
}

// Along a turned row the Picture is read across a slanted line, a new
// Picture row, and so a new page, every pixel or two; the next Display row
// reads the lines beside those. A row of up to 2048 columns is walked whole:
// its pages stay in the second-level translation cache (2048 entries on
// common processors) until the next row comes back to them, and cutting it
// only breaks up the streams of stores. A wider row touches more pages than
// that, so the bands of such a Display are drawn in tiles of 128 rows by
// 1024 columns, each tile's rows one after the other: at 7680 columns this
// halved the time of a frame.
constexpr int32_t kWholeRowColumns = 2048;
constexpr int32_t kTileRows = 128;
constexpr int32_t kTileColumns = 1024;

// A Display this large does not stay in the last-level cache (32 MB on the
// processors measured) until anything reads it again, so the walk streams
// its rows past the caches in whole 32-byte words: ordinary stores would
// first read every line they write. From a 32-bit 3840 x 2160 frame on (33
// MB), on one thread: 4K 4.8-6.1 -> 3.3-4.7 ms, 8K 16.6-17.2 -> 13.9-14.6 ms;
// at 1920 x 1080 streaming was 20-40 % slower.
constexpr std::size_t kStreamedDisplayBytes = std::size_t{32} << 20;

constexpr int64_t kOne = int64_t{1} << 16;

// The conversion truncates toward zero; |value| <= 65536 always fits.
PivotTurn FixedTurn(int32_t pivot_x, int32_t pivot_y, long double sine, long double cosine) {
  return {pivot_x, pivot_y, static_cast<int32_t>(sine * 65536), static_cast<int32_t>(cosine * 65536)};
}

}  // namespace

PivotTurn PivotTurnOf(int32_t pivot_x, int32_t pivot_y, long double angle) {
  const auto [sine, cosine] = SinCos(-angle);
  return FixedTurn(pivot_x, pivot_y, sine, cosine);
}

RowWalk RowWalkOf(const PivotTurn& turn, int32_t width, uint32_t source_width, uint32_t source_height, int32_t y) {
  const int32_t pivot_x = turn.pivot_x, pivot_y = turn.pivot_y, s = turn.sine, c = turn.cosine;
  const int32_t first_dx = WrapSub(1, pivot_x);
  const int32_t dv = WrapSub(WrapAdd(pivot_y, 1), y);
  const int32_t column_sum = WrapSub(WrapMul(first_dx, c), WrapMul(dv, s));
  const int32_t row_sum = WrapAdd(WrapMul(first_dx, s), WrapMul(dv, c));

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
  if (wraps) return RowWalk{0, width, column_sum, row_sum, true};
  // sx in [0, source_width) and sy in [0, source_height), as bounds on
  // the sums.
  const Run columns =
      RunWithin(exact_column_sum, c, -int64_t{pivot_x} * kOne, (int64_t{source_width} - pivot_x) * kOne, width);
  const Run rows =
      RunWithin(exact_row_sum, s, (int64_t{pivot_y} - source_height + 1) * kOne, (int64_t{pivot_y} + 1) * kOne, width);
  const auto first = static_cast<int32_t>(std::max(columns.begin, rows.begin));
  const auto end = static_cast<int32_t>(std::min(columns.end, rows.end));
  if (first >= end) return RowWalk{0, 0, 0, 0, false};
  return RowWalk{first, end, WrapAdd(column_sum, WrapMul(first, c)), WrapAdd(row_sum, WrapMul(first, s)), false};
}

std::optional<std::pair<int32_t, int32_t>> SourceOfPixel(const PivotTurn& turn, uint32_t source_width,
                                                         uint32_t source_height, int32_t x, int32_t y) {
  const int32_t dx = WrapSub(WrapAdd(x, 1), turn.pivot_x);
  const int32_t dv = WrapSub(WrapAdd(turn.pivot_y, 1), y);
  const int32_t column_sum = WrapSub(WrapMul(dx, turn.cosine), WrapMul(dv, turn.sine));
  const int32_t row_sum = WrapAdd(WrapMul(dx, turn.sine), WrapMul(dv, turn.cosine));
  const auto sx = static_cast<uint32_t>(WrapAdd(turn.pivot_x, ShiftRightFloor(column_sum, 16)));
  const auto sy = static_cast<uint32_t>(WrapSub(turn.pivot_y, ShiftRightFloor(row_sum, 16)));
  if (sx >= source_width || sy >= source_height) return std::nullopt;
  return std::pair{static_cast<int32_t>(sx), static_cast<int32_t>(sy)};
}

// With the pivot at column px and row py, Display pixel (x, y) reads Picture
// pixel (sx, sy) with, for dx = x + 1 - px and dv = py + 1 - y,
//
//     sx = px + ((dx * c - dv * s) >> 16),   sy = py - ((dx * s + dv * c) >> 16),
//
// s and c being the sine and cosine of -angle in 16-bit fixed point. Along a
// row dx grows by one, so both sums grow by c and s: the products are formed
// once per row and the walks only add. Sums that wrap around in 32 bits wrap
// the same way whether they are built by adding or multiplying.
//
// A row whose sums do not wrap anywhere (every row of any picture of a
// sensible size) reads the Picture over one run of columns, found from the
// linear sums by two divisions; only that run is walked, with no test per
// pixel. Rows are independent and are split among the row threads.
namespace {

template <typename Pixel>
void RotatePixels(const RasterContext& context, Bitmap& Display, const Bitmap& Picture, const PivotTurn& turn) {
  const int32_t pivot_x = turn.pivot_x, pivot_y = turn.pivot_y, s = turn.sine, c = turn.cosine;
  const int32_t width = Display.Width();
  const int32_t height = Display.Height();
  const auto source_width = static_cast<uint32_t>(Picture.Width());
  const auto source_height = static_cast<uint32_t>(Picture.Height());
  constexpr uint32_t kPairLimit = 1u << 15;
  const bool has_avx2 = HasAvx2();
  // Streamed words are written by the AVX2 walk.
  const bool streamed = Display.Bits().size() >= kStreamedDisplayBytes && has_avx2;
  const bool indices_fit_pairs = source_width < kPairLimit && source_height < kPairLimit;
  const Rotation<Pixel> rotation{reinterpret_cast<const Pixel*>(Picture.Row(Picture.Height() - 1)),
                                 static_cast<int32_t>(-Picture.RowStep() / static_cast<std::ptrdiff_t>(sizeof(Pixel))),
                                 source_width,
                                 source_height,
                                 pivot_x,
                                 pivot_y,
                                 c,
                                 s,
                                 indices_fit_pairs,
                                 HasSse2(),
                                 has_avx2,
                                 streamed};

  const auto plan_row = [&](int32_t y) { return RowWalkOf(turn, width, source_width, source_height, y); };

  const int32_t tile_columns = width <= kWholeRowColumns ? width : kTileColumns;
  SplitRows(context.Threads(), height, width, [&](int32_t first_row, int32_t end_row) {
    std::array<RowWalk, kTileRows> walks{};
    for (int32_t tile_row = first_row; tile_row < end_row; tile_row += kTileRows) {
      const int32_t tile_rows = std::min(kTileRows, end_row - tile_row);
      int32_t first_column = width, end_column = 0;
      for (int32_t row = 0; row < tile_rows; ++row) {
        const RowWalk walk = plan_row(tile_row + row);
        walks[static_cast<std::size_t>(row)] = walk;
        if (walk.first < walk.end) {
          first_column = std::min(first_column, walk.first);
          end_column = std::max(end_column, walk.end);
        }
      }
      for (int32_t tile_column = first_column / tile_columns * tile_columns; tile_column < end_column;
           tile_column += tile_columns) {
        const int32_t tile_end_column = std::min(end_column, tile_column + tile_columns);
        for (int32_t row = 0; row < tile_rows; ++row) {
          const RowWalk& walk = walks[static_cast<std::size_t>(row)];
          const int32_t first = std::max(walk.first, tile_column);
          const int32_t end = std::min(walk.end, tile_end_column);
          if (first >= end) continue;
          const int32_t skipped = first - walk.first;
          const int32_t column_sum = WrapAdd(walk.column_sum, WrapMul(skipped, c));
          const int32_t row_sum = WrapAdd(walk.row_sum, WrapMul(skipped, s));
          Pixel* out = reinterpret_cast<Pixel*>(Display.Row(tile_row + row));
          if (walk.checked) {
            WalkPixels<true>(rotation, out, first, end, column_sum, row_sum);
          } else {
            WalkRun(rotation, out, first, end, column_sum, row_sum);
          }
        }
      }
    }
#if defined(ORVANTA_X86_64)
    // Streamed stores are ordered by no later store: the band is complete
    // for the thread that joins the bands only after a fence.
    if (streamed) _mm_sfence();
#endif
  });
}

}  // namespace

void RotatePicture(const RasterContext& context, Bitmap& Display, const Bitmap& Picture, int32_t pivot_x,
                   int32_t pivot_y, long double angle) {
  if (!HasFourthChannel(Display.Format()) || Picture.Format() != Display.Format()) return;
  if (Display.Width() == 0 || Display.Height() == 0 || Picture.Width() == 0 || Picture.Height() == 0) return;

  const PivotTurn turn = PivotTurnOf(pivot_x, pivot_y, angle);
  if (Display.Depth() == ChannelDepth::Bits16) {
    RotatePixels<uint64_t>(context, Display, Picture, turn);
  } else {
    RotatePixels<uint32_t>(context, Display, Picture, turn);
  }
}

namespace {

// In 64 bits: a Progress near either end of the 32-bit range must not
// overflow the subtraction.
long double PivotAngle(int32_t Progress, Swing swing) {
  const int64_t turn = swing == Swing::Closing ? int64_t{100} - Progress : int64_t{Progress} - 100;
  return static_cast<long double>(turn) * std::numbers::pi_v<long double> / 200;
}

int32_t PivotAlong(PivotSide side, int32_t size) { return side == PivotSide::Before ? -1 : size; }

// A turn with its sine and cosine exact, as the fixed-point ones stand for,
// in double precision: the margins below dwarf its rounding.
struct ExactTurn {
  PivotTurn fixed;
  double sine, cosine;  // of -angle
};

ExactTurn ExactTurnOf(int32_t pivot_x, int32_t pivot_y, long double angle) {
  const auto [sine, cosine] = SinCos(-angle);
  return {FixedTurn(pivot_x, pivot_y, sine, cosine), static_cast<double>(sine), static_cast<double>(cosine)};
}

// Where a turn takes Display pixel (x, y) without rounding: (sx, sy) of the
// Picture, as column + x * column_step and row + x * row_step.
struct ExactSource {
  double column, column_step, row, row_step;
};

ExactSource ExactSourceOf(const ExactTurn& turn, int32_t y) {
  const PivotTurn& fixed = turn.fixed;
  const double dx = 1 - static_cast<double>(fixed.pivot_x);
  const double dv = static_cast<double>(fixed.pivot_y) + 1 - y;
  return {fixed.pivot_x + dx * turn.cosine - dv * turn.sine, turn.cosine,
          fixed.pivot_y - (dx * turn.sine + dv * turn.cosine), -turn.sine};
}

// The fixed-point turn reads Picture pixel (sx, sy) only where the exact
// one lands within (-e, W + e) x (-1 - e, H - 1 + e), e being what the
// truncated sine and cosine can stray by over |dx| + |dv| (below
// (W + H + 4) / 65536): the floor of the fixed-point sums then decides. The
// Picture turned so far covers a region that only grows as the turn comes
// to rest, and so does the same region widened by a little, the margin
// below: a pixel whose exact turn lands outside it is outside for every
// earlier frame too.
struct Margins {
  double low_column, high_column, low_row, high_row;
};

Margins MarginsOf(int32_t W, int32_t H) {
  const double margin = static_cast<double>(int64_t{W} + H + 4) / 65536 + 0.25;
  return {-margin, W + margin, -1 - margin, H - 1 + margin};
}

// The columns of row y whose exact turn lands within the margins.
std::pair<int64_t, int64_t> ColumnsNear(const ExactTurn& turn, const Margins& margins, int32_t W, int32_t y) {
  const ExactSource source = ExactSourceOf(turn, y);
  double first = 0, last = W - 1;
  const auto within = [&](double start, double step, double low, double high) {
    if (step == 0) {
      if (start < low || start > high) first = 1, last = 0;
      return;
    }
    const double inverse = 1 / step;
    double a = (low - start) * inverse, b = (high - start) * inverse;
    if (a > b) std::swap(a, b);
    first = std::max(first, a);
    last = std::min(last, b);
  };
  within(source.column, source.column_step, margins.low_column, margins.high_column);
  within(source.row, source.row_step, margins.low_row, margins.high_row);
  if (first > last) return {0, 0};
  return {static_cast<int64_t>(std::ceil(first)), static_cast<int64_t>(std::floor(last)) + 1};
}

bool Near(const ExactTurn& turn, const Margins& margins, int32_t x, int32_t y) {
  const ExactSource source = ExactSourceOf(turn, y);
  const double column = source.column + x * source.column_step;
  const double row = source.row + x * source.row_step;
  return column >= margins.low_column && column <= margins.high_column && row >= margins.low_row &&
         row <= margins.high_row;
}

}  // namespace

void PivotFrame(const RasterContext& context, Bitmap& Display, const Bitmap& Picture, int32_t W, int32_t H,
                int32_t Progress, Swing swing, PivotSide column, PivotSide row) {
  RotatePicture(context, Display, Picture, PivotAlong(column, W), PivotAlong(row, H), PivotAngle(Progress, swing));
}

// Up to this many pixels of a row are followed back one by one; a row's run
// of each frame costs about as much as that.
constexpr int64_t kFewPixels = 16;

void PivotOnDemand(const OnDemandFrame& frame, Swing swing, PivotSide column, PivotSide row) {
  const int32_t W = frame.W(), H = frame.H();
  const int32_t pivot_x = PivotAlong(column, W), pivot_y = PivotAlong(row, H);
  const auto angle_of = [&](int32_t index) { return PivotAngle(frame.Frame(index).Progress, swing); };
  const long double angle = angle_of(frame.index);
  if (frame.index > 0 && frame.display.Format() == PixelFormat::Bits32 &&
      frame.picture.Format() == PixelFormat::Bits32) {
    const long double before = angle_of(frame.index - 1);
    const bool past_rest = swing == Swing::Closing ? before < 0 : before > 0;
    if (past_rest) {
      // Turned past rest the region no longer grows: the frame before, on
      // demand, then this one.
      PivotOnDemand(
          {frame.context, frame.procedure, frame.plan, frame.start, frame.index - 1, frame.display, frame.picture},
          swing, column, row);
    } else {
      const Margins margins = MarginsOf(W, H);
      std::vector<std::optional<ExactTurn>> turns(static_cast<std::size_t>(frame.index));
      const auto turn_of = [&](int32_t index) -> const ExactTurn& {
        std::optional<ExactTurn>& turn = turns[static_cast<std::size_t>(index)];
        if (!turn) turn = ExactTurnOf(pivot_x, pivot_y, angle_of(index));
        return *turn;
      };
      const PivotTurn now = PivotTurnOf(pivot_x, pivot_y, angle);
      const auto columns = static_cast<uint32_t>(W), rows = static_cast<uint32_t>(H);
      const Bitmap& picture = frame.picture;
      const bool has_sse2 = HasSse2(), has_avx2 = HasAvx2();
      const auto rotation_of = [&](const PivotTurn& turn) {
        return Rotation<uint32_t>{reinterpret_cast<const uint32_t*>(picture.Row(H - 1)),
                                  static_cast<int32_t>(-picture.RowStep() / 4),
                                  columns,
                                  rows,
                                  turn.pivot_x,
                                  turn.pivot_y,
                                  turn.cosine,
                                  turn.sine,
                                  W < (1 << 15) && H < (1 << 15),
                                  has_sse2,
                                  has_avx2,
                                  false};
      };
      // One pixel followed back from frame `index`, for rows whose sums wrap.
      const auto put_back_pixel = [&](uint32_t* out, int32_t x, int32_t y, int32_t index) {
        for (; index >= 0; --index) {
          const ExactTurn& turn = turn_of(index);
          if (const auto from = SourceOfPixel(turn.fixed, columns, rows, x, y)) {
            out[x] = reinterpret_cast<const uint32_t*>(picture.Row(from->second))[from->first];
            return;
          }
          if (!Near(turn, margins, x, y)) return;
        }
      };
      using Columns = std::pair<int64_t, int64_t>;
      std::vector<Columns> left, next;
      for (int32_t y = 0; y < H; ++y) {
        uint32_t* out = reinterpret_cast<uint32_t*>(frame.display.Row(y));
        const RowWalk drawn = RowWalkOf(now, W, columns, rows, y);
        auto [near_first, near_end] = ColumnsNear(turn_of(frame.index - 1), margins, W, y);
        near_first = std::max<int64_t>(near_first, 0);
        near_end = std::min<int64_t>(near_end, W);
        if (drawn.checked) {
          for (int64_t x = near_first; x < near_end; ++x) {
            if (!SourceOfPixel(now, columns, rows, static_cast<int32_t>(x), y)) {
              put_back_pixel(out, static_cast<int32_t>(x), y, frame.index - 1);
            }
          }
          continue;
        }
        // The columns near the region of the frame before that this frame
        // leaves, walked back frame by frame: each frame draws those it
        // covers as it drew them, and those that move clear of it are done.
        left.clear();
        if (drawn.first >= drawn.end) {
          left.push_back({near_first, near_end});
        } else {
          left.push_back({near_first, std::min<int64_t>(near_end, drawn.first)});
          left.push_back({std::max<int64_t>(near_first, drawn.end), near_end});
        }
        for (int32_t index = frame.index - 1; index >= 0; --index) {
          std::erase_if(left, [](const Columns& run) { return run.first >= run.second; });
          if (left.empty()) break;
          // A few pixels are cheaper followed one by one than by rows of
          // each frame.
          int64_t count = 0;
          for (const auto& [first, end] : left) count += end - first;
          if (count <= kFewPixels) {
            for (const auto& [first, end] : left) {
              for (int64_t x = first; x < end; ++x) put_back_pixel(out, static_cast<int32_t>(x), y, index);
            }
            break;
          }
          const ExactTurn& turn = turn_of(index);
          const RowWalk walk = RowWalkOf(turn.fixed, W, columns, rows, y);
          if (walk.checked) {
            for (const auto& [first, end] : left) {
              for (int64_t x = first; x < end; ++x) put_back_pixel(out, static_cast<int32_t>(x), y, index);
            }
            break;
          }
          const auto [reach_first, reach_end] = ColumnsNear(turn, margins, W, y);
          next.clear();
          for (const auto& [first, end] : left) {
            const int64_t drawn_first = std::max<int64_t>(first, walk.first);
            const int64_t drawn_end = std::min<int64_t>(end, walk.end);
            if (drawn_first < drawn_end) {
              const auto skipped = static_cast<int32_t>(drawn_first - walk.first);
              WalkRun(rotation_of(turn.fixed), out, static_cast<int32_t>(drawn_first), static_cast<int32_t>(drawn_end),
                      WrapAdd(walk.column_sum, WrapMul(skipped, turn.fixed.cosine)),
                      WrapAdd(walk.row_sum, WrapMul(skipped, turn.fixed.sine)));
              next.push_back({first, drawn_first});
              next.push_back({drawn_end, end});
            } else {
              next.push_back({first, end});
            }
          }
          for (auto& [first, end] : next) {
            first = std::max(first, reach_first);
            end = std::min(end, reach_end);
          }
          std::swap(left, next);
        }
      }
    }
  }
  RotatePicture(frame.context, frame.display, frame.picture, pivot_x, pivot_y, angle);
}

}  // namespace orvanta
