// SPDX-License-Identifier: MIT
// Nearest-neighbour stretches. The mapping from destination to source lines
// is stretch_mapping.h's; this file plans a stretch, then writes it span by
// span through the clip, with the shuffle of stretch_shuffle.h where it
// applies.

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/clip_spans.h"
#include "platform/in_place_rows.h"
#include "platform/pixel_copies.h"
#include "platform/raster.h"
#include "platform/stretch_mapping.h"
#include "platform/stretch_shuffle.h"

namespace orvanta {

using namespace raster;

namespace {

// Where a stretch reads its source rows: the source bitmap itself, or a
// scratch copy of the part it needs when it would overwrite that part.
struct SourceRows {
  const uint8_t* first_row = nullptr;  // address of (first_column, first_line)
  const uint8_t* end = nullptr;        // of the buffer the rows lie in
  std::ptrdiff_t row_step = 0;
  int32_t first_line = 0;
  int32_t first_column = 0;

  const uint8_t* Row(int32_t line) const { return first_row + (line - first_line) * row_step; }
};

SourceRows ReadFrom(RasterContext& context, const Bitmap& source, bool overwritten, Interval columns, Interval lines) {
  SourceRows rows;
  if (!overwritten) {
    rows.first_row = source.Row(0);
    rows.end = source.Bits().data() + source.Bits().size();
    rows.row_step = source.RowStep();
    return rows;
  }
  rows.first_column = static_cast<int32_t>(columns.begin);
  rows.first_line = static_cast<int32_t>(lines.begin);
  const std::size_t row_bytes = ByteOffset(static_cast<int32_t>(columns.end - columns.begin), source.BytesPerPixel());
  // In the context's scratch memory, kept from call to call: a squeeze
  // stretches a whole frame onto itself every frame, and a frame's worth of
  // fresh memory each time would cost more than the copy into it.
  const std::size_t bytes = row_bytes * static_cast<std::size_t>(lines.end - lines.begin);
  const std::span<uint8_t> scratch = context.Scratch(bytes);
  for (int32_t line = rows.first_line; line < lines.end; ++line) {
    std::memcpy(scratch.data() + static_cast<std::size_t>(line - rows.first_line) * row_bytes,
                source.Row(line) + ByteOffset(rows.first_column, source.BytesPerPixel()), row_bytes);
  }
  rows.first_row = scratch.data();
  rows.end = scratch.data() + bytes;
  rows.row_step = static_cast<std::ptrdiff_t>(row_bytes);
  return rows;
}

bool Overlaps(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Where the lines of an unmirrored map read, when they all read on one side
// of themselves.
std::optional<Reads> OneSideOf(const AxisMap& map) {
  bool at_or_before = true, at_or_after = true;
  for (std::size_t index = 0; index < map.source_lines.size(); ++index) {
    const int32_t line = map.first + static_cast<int32_t>(index);
    at_or_before = at_or_before && map.source_lines[index] <= line;
    at_or_after = at_or_after && map.source_lines[index] >= line;
  }
  if (!std::is_sorted(map.source_lines.begin(), map.source_lines.end())) return std::nullopt;
  if (at_or_before) return Reads::AtOrBefore;
  if (at_or_after) return Reads::AtOrAfter;
  return std::nullopt;
}

// Everything a stretch works out before it writes a pixel.
struct StretchPlan {
  AxisMap columns;
  AxisMap rows;
  Rect area;  // the destination pixels the stretch writes, before the clip
  Interval source_columns;
  SourceRows from;
  // A stretch within one unclipped bitmap that leaves every row where it is
  // (only columns are scaled) reads each row from itself alone, in one span:
  // a copy of that row, taken just before it is written, does instead of a
  // copy of the whole block.
  bool row_by_row = false;
  // A stretch within one unclipped bitmap that scales only rows, each
  // reading a row on the same side of itself, is redrawn row by row in
  // place (in_place_rows.h) instead, from no copy at all on one thread.
  std::optional<Reads> rows_in_place;
  // A row by row stretch of 3-byte pixels reading columns on one side of
  // themselves is written within the row, from no copy of it, where AVX2
  // does it (CopyPickedInPlace); 6-byte pixels too, as their 3-byte halves,
  // where the halves are planned (a unit split of 2).
  std::optional<Reads> columns_in_place;
  // The byte offset, within a row of from, of the source pixel each column
  // of area reads; with a unit split of 2, of each half of that pixel, one
  // after the other.
  std::vector<std::size_t> column_offsets;
  // A 16-bit pixel of 6 or 8 bytes is copied as two 8-bit pixels of 3 or 4
  // bytes, each half picked from the source by the 8-bit shuffles (1: whole
  // pixels).
  int unit_split = 1;
  // The columns are read one after the other, unscaled.
  bool consecutive_columns = false;
  // The bytes a source row must have from its start for every mapped pixel
  // to be read as a word: only the last row of a buffer may lack them, so
  // one comparison per row decides.
  std::size_t word_reach = 0;
  std::vector<ShuffleGroup> shuffles;  // empty when the shuffle does not apply
  WideShuffles wide_shuffles;          // empty without AVX2
  bool wide = false;                   // AVX2 copies apply
};

// Every line of the map reads the line it writes.
bool IsIdentity(const AxisMap& map) {
  for (std::size_t index = 0; index < map.source_lines.size(); ++index) {
    if (map.source_lines[index] != map.first + static_cast<int32_t>(index)) return false;
  }
  return true;
}

// The map reads consecutive source lines, first to last: an unscaled,
// unmirrored copy along its axis.
bool IsConsecutive(const AxisMap& map) {
  for (std::size_t index = 1; index < map.source_lines.size(); ++index) {
    if (map.source_lines[index] != map.source_lines[index - 1] + 1) return false;
  }
  return true;
}

// The destination area, and where the source rows are read from. Nothing
// when the maps write no pixel.
std::optional<StretchPlan> PlanMapped(RasterContext& context, const Surface& surface, const Bitmap& source,
                                      AxisMap columns, AxisMap rows) {
  const Bitmap& destination = surface.Pixels();
  if (columns.source_lines.empty() || rows.source_lines.empty()) return std::nullopt;
  StretchPlan plan;
  plan.columns = std::move(columns);
  plan.rows = std::move(rows);
  plan.area = Rect{plan.columns.first, plan.rows.first, plan.columns.End(), plan.rows.End()};
  plan.source_columns = SourceSpan(plan.columns);
  const Interval source_rows = SourceSpan(plan.rows);
  const bool overwritten = &destination == &source && Overlaps(plan.area, RectFrom(plan.source_columns, source_rows));
  plan.consecutive_columns = IsConsecutive(plan.columns);
  plan.row_by_row = overwritten && IsIdentity(plan.rows) && !surface.Clip();
  if (overwritten && !plan.row_by_row && plan.consecutive_columns && !surface.Clip()) {
    plan.rows_in_place = OneSideOf(plan.rows);
  }
  if (plan.rows_in_place) return plan;
  plan.from = ReadFrom(context, source, overwritten && !plan.row_by_row, plan.source_columns, source_rows);
  if (plan.row_by_row) {
    // Rows are read from the source itself; column offsets count from the
    // first source column, so the rows' address starts there too, as a
    // scratch copy's does.
    plan.from.first_column = static_cast<int32_t>(plan.source_columns.begin);
    plan.from.first_row += ByteOffset(plan.from.first_column, source.BytesPerPixel());
  }
#if defined(ORVANTA_X86_64)
  if (plan.row_by_row && (source.Format() == PixelFormat::Bits24 || source.Format() == PixelFormat::Bits48) &&
      HasAvx2()) {
    plan.columns_in_place = OneSideOf(plan.columns);
  }
#endif
  return plan;
}

// The byte offsets of the mapped columns and, where the stretch neither
// copies consecutive columns nor converts, the shuffle groups over them.
void PlanColumns(StretchPlan& plan, const Bitmap& destination, const Bitmap& source) {
  const int source_bytes = source.BytesPerPixel();
  bool shuffled = false;
#if defined(ORVANTA_X86_64)
  shuffled = !plan.consecutive_columns && source.Format() == destination.Format() && HasSsse3();
#else
  static_cast<void>(destination);
#endif
  // The shuffles pick 8-bit pixels of 3 or 4 bytes: a 16-bit pixel is two
  // of them side by side.
  plan.unit_split = shuffled && source.Depth() == ChannelDepth::Bits16 ? 2 : 1;
  const auto split = static_cast<std::size_t>(plan.unit_split);
  const int unit_bytes = source_bytes / plan.unit_split;
  plan.column_offsets.resize(plan.columns.source_lines.size() * split);
  for (std::size_t index = 0; index < plan.columns.source_lines.size(); ++index) {
    const std::size_t pixel = ByteOffset(plan.columns.source_lines[index] - plan.from.first_column, source_bytes);
    for (std::size_t unit = 0; unit < split; ++unit) {
      plan.column_offsets[index * split + unit] = pixel + unit * static_cast<std::size_t>(unit_bytes);
    }
  }
  plan.word_reach = *std::max_element(plan.column_offsets.begin(), plan.column_offsets.end()) +
                    (unit_bytes > 4 ? sizeof(uint64_t) : sizeof(uint32_t));
#if defined(ORVANTA_X86_64)
  if (shuffled) {
    plan.shuffles = unit_bytes == 4 ? PlanShuffles<4>(plan.column_offsets) : PlanShuffles<3>(plan.column_offsets);
    plan.wide = HasAvx2();
    if (plan.wide) plan.wide_shuffles = PairShuffles(plan.shuffles);
  }
#endif
}

// The pixels of one source row as a mapped span reads them, and how many
// bytes its buffer holds from there on. A stretch row by row reads a copy of
// the row in row_copy, the working memory of the band the row is in.
struct MappedSource {
  const uint8_t* pixels;
  std::size_t room;
};

template <int SourceBytes>
MappedSource MappedSourceRow(const StretchPlan& plan, const Bitmap& source, int32_t source_row,
                             std::vector<uint8_t>& row_copy) {
  const uint8_t* pixels = plan.from.Row(source_row);
  if (!plan.row_by_row) return {pixels, static_cast<std::size_t>(plan.from.end - pixels)};
  // Slack after the row lets words and shuffles read past its last pixel,
  // as they may within a bitmap's rows.
  constexpr std::size_t kSlack = 16;
  const std::size_t bytes =
      ByteOffset(static_cast<int32_t>(plan.source_columns.end - plan.source_columns.begin), SourceBytes);
  if (row_copy.size() < bytes + kSlack) row_copy.resize(bytes + kSlack);
  std::memcpy(row_copy.data(), source.Row(source_row) + ByteOffset(plan.from.first_column, SourceBytes), bytes);
  return {row_copy.data(), bytes + kSlack};
}

// Columns index to end of the area's row (counted from its left edge, where
// the shuffle groups start) through the column map: unaligned pixels one by
// one up to a group boundary (of a pair of groups with AVX2), then pairs and
// groups while they apply, then the rest: 3-byte pixels eight at a time
// with AVX2, and one by one.
template <int SourceBytes, int DestinationBytes>
void CopyMappedColumns(const StretchPlan& plan, uint8_t* area_row, MappedSource from, int32_t index, int32_t end) {
  const bool source_words_fit = from.room >= plan.word_reach;
#if defined(ORVANTA_X86_64)
  if constexpr (SourceBytes == DestinationBytes && SourceBytes <= 4) {
    if (!plan.shuffles.empty()) {
      const int32_t boundary = plan.wide ? 8 : 4;
      const int32_t aligned = std::min((index + boundary - 1) & ~(boundary - 1), end);
      CopyMapped<SourceBytes, DestinationBytes>(area_row + ByteOffset(index, DestinationBytes), from.pixels,
                                                plan.column_offsets.data() + index, aligned - index, source_words_fit);
      index = aligned;
      if (plan.wide) {
        index = CopyShuffledWide<SourceBytes>(area_row, from.pixels, plan.wide_shuffles, index, end, from.room);
      }
      index = CopyShuffled<SourceBytes>(area_row, from.pixels, plan.shuffles.data(), index, end, from.room);
      if constexpr (SourceBytes == 3) {
        if (plan.wide && source_words_fit) {
          index = CopyPickedWide(area_row, from.pixels, plan.column_offsets.data(), index, end);
        }
      }
    }
  }
#endif
  CopyMapped<SourceBytes, DestinationBytes>(area_row + ByteOffset(index, DestinationBytes), from.pixels,
                                            plan.column_offsets.data() + index, end - index, source_words_fit);
}

// One span of one destination row.
template <int SourceBytes, int DestinationBytes>
void StretchSpan(const StretchPlan& plan, Bitmap& destination, const Bitmap& source, int32_t row, int32_t left,
                 int32_t right, bool repeats_previous_row, std::vector<uint8_t>& row_copy) {
  uint8_t* to = destination.Row(row) + ByteOffset(left, DestinationBytes);
  const int32_t source_row = plan.rows.SourceLine(row);
  // A magnified row repeats the one below it, drawn just before: copy that
  // instead.
  if (repeats_previous_row && source_row == plan.rows.SourceLine(row + 1)) {
    std::memcpy(to, destination.Row(row + 1) + ByteOffset(left, DestinationBytes),
                ByteOffset(right - left, DestinationBytes));
    return;
  }
  const int32_t index = left - plan.area.left;
#if defined(ORVANTA_X86_64)
  if constexpr ((SourceBytes == 3 || SourceBytes == 6) && DestinationBytes == SourceBytes) {
    // A pixel that reads on one side of itself has both its halves read on
    // that side of themselves.
    constexpr int32_t kUnits = SourceBytes / 3;
    if (plan.columns_in_place && plan.unit_split == kUnits) {
      // The pairs are planned from the area's left edge.
      CopyPickedInPlace(to, source.Row(source_row) + ByteOffset(plan.from.first_column, SourceBytes),
                        ByteOffset(source.Width() - plan.from.first_column, SourceBytes),
                        plan.column_offsets.data() + kUnits * index, kUnits * (right - left), *plan.columns_in_place,
                        index == 0 ? &plan.wide_shuffles : nullptr);
      return;
    }
  }
#endif
  if (plan.consecutive_columns) {
    CopyRun<SourceBytes, DestinationBytes>(to, plan.from.Row(source_row) + plan.column_offsets[index], right - left);
    return;
  }
  uint8_t* area_row = destination.Row(row) + ByteOffset(plan.area.left, DestinationBytes);
  const MappedSource from = MappedSourceRow<SourceBytes>(plan, source, source_row, row_copy);
  if constexpr (SourceBytes == DestinationBytes && SourceBytes > 4) {
    if (plan.unit_split == 2) {
      // Halves of 16-bit pixels, as the 8-bit pixels they are the size of.
      CopyMappedColumns<SourceBytes / 2, DestinationBytes / 2>(plan, area_row, from, 2 * index,
                                                               2 * (right - plan.area.left));
      return;
    }
  }
  CopyMappedColumns<SourceBytes, DestinationBytes>(plan, area_row, from, index, right - plan.area.left);
}

// Writes what a plan maps, through the surface's clip.
void DrawPlanned(RasterContext& context, Surface& surface, const Bitmap& source, StretchPlan& plan) {
  Bitmap& destination = surface.Pixels();
  if (plan.rows_in_place) {
    // Columns are copied unscaled: each row's source run starts where the
    // source columns do.
    const int bytes = destination.BytesPerPixel();
    const std::size_t row_bytes = ByteOffset(plan.area.right - plan.area.left, bytes);
    const std::size_t first_byte = ByteOffset(static_cast<int32_t>(plan.source_columns.begin), bytes);
    RedrawRowsInPlace(
        context, destination, plan.area.top, plan.area.bottom, first_byte, first_byte + row_bytes, *plan.rows_in_place,
        [&rows = plan.rows](int32_t row) { return rows.SourceLine(row); },
        [&](int32_t row, const uint8_t* from) {
          // A row may read itself, shifted along.
          std::memmove(destination.Row(row) + ByteOffset(plan.area.left, bytes), from, row_bytes);
        });
    return;
  }
  PlanColumns(plan, destination, source);
  WithPixelSizes(source.Format(), destination.Format(), [&](auto source_size, auto destination_size) {
    constexpr int kSourceBytes = decltype(source_size)::value;
    constexpr int kDestinationBytes = decltype(destination_size)::value;
    // Bottom-up: rows are stored bottom-up, so that walks pixel memory
    // upwards, as the hardware prefetchers follow best.
    ForEachClippedSpanByBand(context.Threads(), surface, plan.area, Direction::Backward, Direction::Forward,
                             Rows::Independent, [&] {
                               return [&, row_copy = std::vector<uint8_t>()](int32_t row, int32_t left, int32_t right,
                                                                             bool repeats_previous_row) mutable {
                                 StretchSpan<kSourceBytes, kDestinationBytes>(plan, destination, source, row, left,
                                                                              right, repeats_previous_row, row_copy);
                               };
                             });
  });
}

}  // namespace

void StretchBlt(RasterContext& context, Surface& surface, int32_t x, int32_t y, int32_t w, int32_t h,
                const Bitmap& source, int32_t sx, int32_t sy, int32_t sw, int32_t sh) {
  if (w == 0 || h == 0 || sw == 0 || sh == 0) return;
  assert(surface.Pixels().Channels() == source.Channels() && "transfers keep the bytes, so both mean the same");
  assert(surface.Pixels().Depth() == source.Depth() && "only a plain copy changes the depth");
  // An unscaled, unmirrored stretch is a plain copy, which handles overlap
  // without a scratch copy.
  if (w == sw && h == sh && w > 0 && h > 0) {
    BitBlt(context, surface, x, y, w, h, source, sx, sy);
    return;
  }
  const Bitmap& destination = surface.Pixels();
  CopyThroughMaps(context, surface, source, MapAxis(x, w, sx, sw, destination.Width(), source.Width()),
                  MapAxis(y, h, sy, sh, destination.Height(), source.Height()));
}

void CopyThroughMaps(RasterContext& context, Surface& surface, const Bitmap& source, AxisMap columns, AxisMap rows) {
  std::optional<StretchPlan> plan = PlanMapped(context, surface, source, std::move(columns), std::move(rows));
  if (plan) DrawPlanned(context, surface, source, *plan);
}

void StretchBlt(RasterContext& context, Bitmap& destination, int32_t x, int32_t y, int32_t w, int32_t h,
                const Bitmap& source, int32_t sx, int32_t sy, int32_t sw, int32_t sh) {
  Surface surface(destination);
  StretchBlt(context, surface, x, y, w, h, source, sx, sy, sw, sh);
}

}  // namespace orvanta
