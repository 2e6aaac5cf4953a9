// SPDX-License-Identifier: MIT
#include "platform/stretch_mapping.h"

#include <algorithm>
#include <cassert>

namespace orvanta::raster {
namespace {

// Widening to 64 bits before negating lets the most negative int32_t give 2147483648 instead of
// overflowing.
uint64_t Magnitude(int32_t value) {
  return value < 0 ? 0 - static_cast<uint64_t>(static_cast<int64_t>(value)) : static_cast<uint64_t>(value);
}

}  // namespace

namespace {

// The source offset m(i) of destination offset i: floor((2i + 1) |sw| / 2|w|).
uint64_t SourceOffset(uint64_t offset, uint64_t count, uint64_t source_count) {
  // With offset below count and both counts at most 2^31, the product stays below 2^63. For count
  // 4 and source_count 2, offsets 0 to 3 give 0, 0, 1, 1.
  return (2 * offset + 1) * source_count / (2 * count);
}

// The first offset from first to end (exclusive) whose source offset is at
// least wanted, or end: m never decreases.
int64_t FirstOffsetReaching(int64_t first, int64_t end, uint64_t wanted, uint64_t count, uint64_t source_count) {
  while (first < end) {
    const int64_t middle = first + (end - first) / 2;
    if (SourceOffset(static_cast<uint64_t>(middle), count, source_count) >= wanted) {
      end = middle;
    } else {
      first = middle + 1;
    }
  }
  return first;
}

}  // namespace

// Cuts the block to the destination first, then narrows the remaining offsets by binary search to
// those that read inside the source.
Interval WrittenLines(const AxisStretch& stretch, int32_t destination_size, int32_t source_size) {
  const uint64_t count = Magnitude(stretch.extent);
  const uint64_t source_count = Magnitude(stretch.source_extent);
  // A zero count would divide by zero in SourceOffset.
  if (count == 0 || source_count == 0) return {};
  const bool mirrored = stretch.extent < 0;
  const int64_t block_begin = mirrored ? int64_t{stretch.origin} - static_cast<int64_t>(count) + 1 : stretch.origin;
  const Interval lines = Intersect({block_begin, block_begin + static_cast<int64_t>(count)}, {0, destination_size});
  if (lines.IsEmpty()) return {};
  // The offsets of those lines, and the source offsets that read inside.
  const Interval offsets = mirrored ? Interval{stretch.origin - (lines.end - 1), stretch.origin - lines.begin + 1}
                                    : Interval{lines.begin - stretch.origin, lines.end - stretch.origin};
  // A source origin of -3 with 10 source lines allows offsets 3 to 12; read backwards from origin
  // 12, the same range results.
  const int64_t lowest =
      stretch.source_extent > 0 ? -int64_t{stretch.source_origin} : int64_t{stretch.source_origin} - source_size + 1;
  const int64_t highest =
      stretch.source_extent > 0 ? int64_t{source_size} - 1 - stretch.source_origin : int64_t{stretch.source_origin};
  // Must come before the casts to unsigned below, where a negative highest would turn into a huge
  // offset.
  if (highest < 0 || highest < lowest) return {};
  const int64_t first = FirstOffsetReaching(offsets.begin, offsets.end,
                                            static_cast<uint64_t>(std::max<int64_t>(lowest, 0)), count, source_count);
  const int64_t end = FirstOffsetReaching(first, offsets.end, static_cast<uint64_t>(highest) + 1, count, source_count);
  if (first >= end) return {};
  return mirrored ? Interval{stretch.origin - (end - 1), stretch.origin - first + 1}
                  : Interval{stretch.origin + first, stretch.origin + end};
}

// Does no bounds checks: the extent must not be zero and the lines must lie within the block,
// which MapAxis ensures by passing what WrittenLines returned.
void MapLines(const AxisStretch& stretch, int32_t first_line, std::span<int32_t> source_lines) {
  if (source_lines.empty()) return;
  const uint64_t count = Magnitude(stretch.extent);
  const uint64_t source_count = Magnitude(stretch.source_extent);
  const bool mirrored = stretch.extent < 0;
  // Offsets are walked upwards; a mirrored block meets its lines downwards.
  const auto line_count = static_cast<int64_t>(source_lines.size());
  const int64_t first_offset =
      mirrored ? int64_t{stretch.origin} - (first_line + line_count - 1) : int64_t{first_line} - stretch.origin;
  // Quotient and remainder carry SourceOffset's exact fraction from line to line, so the loop
  // needs no division. For count 4 and source_count 6, the remainder starts at 6 of 8 and each
  // step adds 1 and 4/8, giving offsets 0, 2, 3, 5.
  const uint64_t denominator = 2 * count;
  const uint64_t numerator = (2 * static_cast<uint64_t>(first_offset) + 1) * source_count;
  const uint64_t step_quotient = 2 * source_count / denominator;
  const uint64_t step_remainder = 2 * source_count % denominator;
  uint64_t quotient = numerator / denominator;
  uint64_t remainder = numerator % denominator;
  for (int64_t step = 0; step < line_count; ++step) {
    const auto source_offset = static_cast<int64_t>(quotient);
    const int64_t source_line =
        stretch.source_extent < 0 ? stretch.source_origin - source_offset : stretch.source_origin + source_offset;
    source_lines[static_cast<std::size_t>(mirrored ? line_count - 1 - step : step)] = static_cast<int32_t>(source_line);
    quotient += step_quotient;
    remainder += step_remainder;
    // Both remainders were below the denominator, so one subtraction is enough.
    if (remainder >= denominator) {
      remainder -= denominator;
      ++quotient;
    }
  }
}

AxisMap MapAxis(int32_t origin, int32_t extent, int32_t source_origin, int32_t source_extent, int32_t destination_size,
                int32_t source_size) {
  const AxisStretch stretch{origin, extent, source_origin, source_extent};
  const Interval lines = WrittenLines(stretch, destination_size, source_size);
  // The empty map makes PlanMapped return no plan, so nothing is drawn.
  if (lines.IsEmpty()) return {};
  AxisMap map;
  map.first = static_cast<int32_t>(lines.begin);
  map.source_lines.resize(static_cast<std::size_t>(lines.end - lines.begin));
  MapLines(stretch, map.first, map.source_lines);
  assert(map.first >= 0 && map.End() <= destination_size && "mapped lines inside the destination");
  assert(std::all_of(map.source_lines.begin(), map.source_lines.end(),
                     [source_size](int32_t line) { return line >= 0 && line < source_size; }) &&
         "mapped lines read inside the source");
  assert((std::is_sorted(map.source_lines.begin(), map.source_lines.end()) ||
          std::is_sorted(map.source_lines.rbegin(), map.source_lines.rend())) &&
         "the map runs one way, so its ends are its extremes");
  return map;
}

// The map must not be empty. Looking at its two ends is enough because it runs one way, up or
// down.
Interval SourceSpan(const AxisMap& map) {
  const int32_t a = map.source_lines.front();
  const int32_t b = map.source_lines.back();
  return {std::min(a, b), std::max(a, b) + int64_t{1}};
}

}  // namespace orvanta::raster
