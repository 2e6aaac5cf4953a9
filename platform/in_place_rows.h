// SPDX-License-Identifier: MIT
#pragma once

// Rows of a bitmap redrawn from other rows of the same bitmap (a shift or a
// squeeze along the rows), split among the row threads without a copy of
// the whole block.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "platform/bitmap.h"
#include "platform/raster_context.h"
#include "platform/row_split.h"

namespace orvanta::raster {

// Where every line of a redraw in place reads: in itself or lines before it
// (lower numbers: rows above it, columns to its left), or in itself or lines
// after it.
enum class Reads { AtOrBefore, AtOrAfter };

// Redraws rows top to bottom - 1 of bitmap, row r from row source_line(r),
// which never decreases as r grows and lies where reads says. draw(row,
// source) writes the row from source, which points at byte first_byte of the
// source row as it was before the redraw; bytes first_byte to end_byte of
// the source rows are the ones draw reads.
//
// Walking away from the rows read (bottom-up when they lie above) reads
// every row before it is overwritten, so one thread copies nothing. Split
// into bands, a band also reads rows of other bands, which those overwrite
// at the same time: in a first pass each band copies those of its own rows
// that another band reads, and the bands draw, reading those from the
// copies, once every copy is made. The copies live in the context's
// scratch memory.
template <typename SourceLine, typename Draw>
void RedrawRowsInPlace(RasterContext& context, Bitmap& bitmap, int32_t top, int32_t bottom, std::size_t first_byte,
                       std::size_t end_byte, Reads reads, const SourceLine& source_line, const Draw& draw) {
  if (top >= bottom) return;
  const std::size_t row_bytes = end_byte - first_byte;
  RowThreads* const threads = context.Threads();
  const bool may_split = threads != nullptr && threads->Count() > 1;
  uint8_t* const copies =
      may_split ? context.Scratch(row_bytes * static_cast<std::size_t>(bottom - top)).data() : nullptr;
  const auto copy_of = [&](int32_t row) { return copies + static_cast<std::size_t>(row - top) * row_bytes; };
  const bool reads_above = reads == Reads::AtOrBefore;
  const auto copy_rows = [&](int32_t first, int32_t end) {
    for (int32_t row = first; row < end; ++row) std::memcpy(copy_of(row), bitmap.Row(row) + first_byte, row_bytes);
  };
  SplitRowsInTwoPasses(
      threads, bottom - top, static_cast<int64_t>(row_bytes) / bitmap.BytesPerPixel(),
      [&](int32_t first, int32_t end) {
        const int32_t band_top = top + first, band_bottom = top + end;
        if (reads_above && band_bottom < bottom) {
          copy_rows(std::max(band_top, source_line(band_bottom)), band_bottom);
        } else if (!reads_above && band_top > top) {
          copy_rows(band_top, std::min(band_bottom, source_line(band_top - 1) + 1));
        }
      },
      [&](int32_t first, int32_t end) {
        const int32_t band_top = top + first, band_bottom = top + end;
        for (int32_t step = 0; step < end - first; ++step) {
          const int32_t row = reads_above ? band_bottom - 1 - step : band_top + step;
          const int32_t source = source_line(row);
          const bool in_another_band =
              reads_above ? source >= top && source < band_top : source >= band_bottom && source < bottom;
          draw(row, in_another_band ? copy_of(source) : bitmap.Row(source) + first_byte);
        }
      });
}

}  // namespace orvanta::raster
