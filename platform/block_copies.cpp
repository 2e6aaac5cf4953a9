// SPDX-License-Identifier: MIT
// Fills and plain block copies.

#include <cassert>
#include <cstdint>
#include <cstring>

#include "platform/clip_spans.h"
#include "platform/in_place_rows.h"
#include "platform/pixel_copies.h"
#include "platform/raster.h"

namespace orvanta {

using namespace raster;

void FillRect(RasterContext& context, Surface& surface, const Rect& rect, Color color) {
  Bitmap& destination = surface.Pixels();
  const Rect area = RectFrom(Intersect({rect.left, rect.right}, {0, destination.Width()}),
                             Intersect({rect.top, rect.bottom}, {0, destination.Height()}));
  if (area.IsEmpty()) return;
  // 0x00BBGGRR to pixel bytes blue, green, red (or red, green, blue) and a
  // fourth byte of 0.
  const bool red_first = destination.Channels() == ChannelOrder::RedFirst;
  const auto blue = static_cast<uint8_t>(color >> 16), green = static_cast<uint8_t>(color >> 8),
             red = static_cast<uint8_t>(color);
  const uint8_t pixel[4] = {red_first ? red : blue, green, red_first ? blue : red, 0};
  WithPixelSizes(destination.Format(), destination.Format(), [&](auto, auto destination_size) {
    constexpr int kBytes = decltype(destination_size)::value;
    ForEachClippedSpan(context.Threads(), surface, area, Direction::Forward, Direction::Forward, Rows::Independent,
                       [&](int32_t row, int32_t left, int32_t right, bool repeats_previous_row) {
                         uint8_t* to = destination.Row(row) + ByteOffset(left, kBytes);
                         if (repeats_previous_row) {
                           std::memcpy(to, destination.Row(row - 1) + ByteOffset(left, kBytes),
                                       ByteOffset(right - left, kBytes));
                           return;
                         }
                         for (int32_t index = 0; index < right - left; ++index) {
                           CopyPixel<kBytes, kBytes>(to + index * kBytes, pixel);
                         }
                       });
  });
}

void BitBlt(RasterContext& context, Surface& surface, int32_t x, int32_t y, int32_t w, int32_t h, const Bitmap& source,
            int32_t sx, int32_t sy) {
  if (w <= 0 || h <= 0) return;
  Bitmap& destination = surface.Pixels();
  assert(destination.Channels() == source.Channels() && "transfers keep the bytes, so both mean the same");
  // Destination (c, r) reads source (c - dx, r - dy).
  const int64_t dx = int64_t{x} - sx;
  const int64_t dy = int64_t{y} - sy;
  const Interval columns =
      Intersect(Intersect({x, int64_t{x} + w}, {0, destination.Width()}), {dx, dx + source.Width()});
  const Interval rows =
      Intersect(Intersect({y, int64_t{y} + h}, {0, destination.Height()}), {dy, dy + source.Height()});
  if (columns.IsEmpty() || rows.IsEmpty()) return;

  // Within one bitmap, walk away from the source: top-down when moving up,
  // and right to left within a row when moving right along it. Otherwise
  // bottom-up: rows are stored bottom-up, so that walks pixel memory upwards,
  // as the hardware prefetchers follow best.
  const bool same_bitmap = &destination == &source;
  const Direction row_order = same_bitmap && dy < 0 ? Direction::Forward : Direction::Backward;
  const Direction column_order = same_bitmap && dy == 0 && dx > 0 ? Direction::Backward : Direction::Forward;
  // Rows moved within their own row read nothing another row writes.
  const Rows dependence = same_bitmap && dy != 0 ? Rows::Dependent : Rows::Independent;
  const auto row_shift = static_cast<int32_t>(dy);
  const auto column_shift = static_cast<int32_t>(dx);
  // A push moves a whole frame up or down within itself: its rows can still
  // be split among the row threads, each band keeping copies of the rows
  // another band reads.
  if (dependence == Rows::Dependent && !surface.Clip()) {
    const int bytes = destination.BytesPerPixel();
    const std::size_t first_byte = ByteOffset(static_cast<int32_t>(columns.begin - dx), bytes);
    const auto count = static_cast<int32_t>(columns.end - columns.begin);
    const auto left = static_cast<int32_t>(columns.begin);
    RedrawRowsInPlace(
        context, destination, static_cast<int32_t>(rows.begin), static_cast<int32_t>(rows.end), first_byte,
        first_byte + ByteOffset(count, bytes), row_shift > 0 ? Reads::AtOrBefore : Reads::AtOrAfter,
        [row_shift](int32_t row) { return row - row_shift; },
        [&](int32_t row, const uint8_t* from) {
          std::memcpy(destination.Row(row) + ByteOffset(left, bytes), from, ByteOffset(count, bytes));
        });
    return;
  }
  WithPixelSizes(source.Format(), destination.Format(), [&](auto source_size, auto destination_size) {
    constexpr int kSourceBytes = decltype(source_size)::value;
    constexpr int kDestinationBytes = decltype(destination_size)::value;
    ForEachClippedSpan(context.Threads(), surface, RectFrom(columns, rows), row_order, column_order, dependence,
                       [&](int32_t row, int32_t left, int32_t right, bool) {
                         CopyRun<kSourceBytes, kDestinationBytes>(
                             destination.Row(row) + ByteOffset(left, kDestinationBytes),
                             source.Row(row - row_shift) + ByteOffset(left - column_shift, kSourceBytes), right - left);
                       });
  });
}

void DrawBitmap(RasterContext& context, Surface& destination, int32_t x, int32_t y, const Bitmap& source) {
  BitBlt(context, destination, x, y, source.Width(), source.Height(), source, 0, 0);
}

// A bitmap given directly is drawn as an unclipped surface.

void FillRect(RasterContext& context, Bitmap& destination, const Rect& rect, Color color) {
  Surface surface(destination);
  FillRect(context, surface, rect, color);
}

void BitBlt(RasterContext& context, Bitmap& destination, int32_t x, int32_t y, int32_t w, int32_t h,
            const Bitmap& source, int32_t sx, int32_t sy) {
  Surface surface(destination);
  BitBlt(context, surface, x, y, w, h, source, sx, sy);
}

void DrawBitmap(RasterContext& context, Bitmap& destination, int32_t x, int32_t y, const Bitmap& source) {
  Surface surface(destination);
  DrawBitmap(context, surface, x, y, source);
}

}  // namespace orvanta
