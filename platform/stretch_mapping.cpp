// SPDX-License-Identifier: MIT
#include "platform/stretch_mapping.h"

#include <algorithm>
#include <cassert>

namespace orvanta::raster {
namespace {

uint64_t Magnitude(int32_t value) {
  return value < 0 ? 0 - static_cast<uint64_t>(static_cast<int64_t>(value)) : static_cast<uint64_t>(value);
}

}  // namespace

AxisMap MapAxis(int32_t origin, int32_t extent, int32_t source_origin, int32_t source_extent, int32_t destination_size,
                int32_t source_size) {
  const uint64_t count = Magnitude(extent);
  const uint64_t source_count = Magnitude(source_extent);
  const bool mirrored = extent < 0;
  const int64_t block_begin = mirrored ? int64_t{origin} - static_cast<int64_t>(count) + 1 : origin;
  const Interval lines = Intersect({block_begin, block_begin + static_cast<int64_t>(count)}, {0, destination_size});
  if (lines.IsEmpty()) return {};

  // Offsets are walked upwards; a mirrored block meets its lines downwards.
  const auto line_count = static_cast<std::size_t>(lines.end - lines.begin);
  const int64_t first_offset = mirrored ? int64_t{origin} - (lines.end - 1) : lines.begin - origin;
  const uint64_t denominator = 2 * count;
  const uint64_t numerator = (2 * static_cast<uint64_t>(first_offset) + 1) * source_count;
  const uint64_t step_quotient = 2 * source_count / denominator;
  const uint64_t step_remainder = 2 * source_count % denominator;
  uint64_t quotient = numerator / denominator;
  uint64_t remainder = numerator % denominator;

  // Lines reading outside the source get -1. m(i) never decreases, so the
  // lines that read inside form one run, which is all that is kept.
  std::vector<int32_t> source_lines(line_count, -1);
  for (std::size_t step = 0; step < line_count; ++step) {
    const int64_t source_offset = static_cast<int64_t>(quotient);
    const int64_t source_line = source_extent < 0 ? source_origin - source_offset : source_origin + source_offset;
    if (source_line >= 0 && source_line < source_size) {
      source_lines[mirrored ? line_count - 1 - step : step] = static_cast<int32_t>(source_line);
    }
    quotient += step_quotient;
    remainder += step_remainder;
    if (remainder >= denominator) {
      remainder -= denominator;
      ++quotient;
    }
  }
  const auto first_inside = std::find_if(source_lines.begin(), source_lines.end(), [](int32_t l) { return l >= 0; });
  const auto past_inside = std::find_if(first_inside, source_lines.end(), [](int32_t l) { return l < 0; });
  AxisMap map;
  map.first = static_cast<int32_t>(lines.begin + (first_inside - source_lines.begin()));
  map.source_lines.assign(first_inside, past_inside);
  assert(map.first >= 0 && map.End() <= destination_size && "mapped lines inside the destination");
  assert(std::all_of(map.source_lines.begin(), map.source_lines.end(),
                     [source_size](int32_t line) { return line >= 0 && line < source_size; }) &&
         "mapped lines read inside the source");
  assert((std::is_sorted(map.source_lines.begin(), map.source_lines.end()) ||
          std::is_sorted(map.source_lines.rbegin(), map.source_lines.rend())) &&
         "the map runs one way, so its ends are its extremes");
  return map;
}

Interval SourceSpan(const AxisMap& map) {
  const int32_t a = map.source_lines.front();
  const int32_t b = map.source_lines.back();
  return {std::min(a, b), std::max(a, b) + int64_t{1}};
}

}  // namespace orvanta::raster
