// SPDX-License-Identifier: MIT
#pragma once

// StretchBlt's pixel mapping (nearest neighbour, centre sampling). Along
// each axis, with the destination block of |w| lines and the source block
// of |sw| lines, destination offset i in [0, |w|) reads source offset
//
//     m(i) = floor(((2i + 1) * |sw|) / (2 * |w|)),
//
// the source line under the centre of destination line i. Offsets count
// from the origin: destination offset i is line x + i when w > 0 and line
// x - i when w < 0 (the block then covers x + w + 1 .. x, and line x takes
// the first source line); source offset m is line sx + m when sw > 0 and
// sx - m when sw < 0. So the image is mirrored when the signs of w and sw
// differ. m(i) is computed with 64-bit unsigned integers, exactly, by one
// division per call and a running remainder per line. A destination line
// whose source line lies outside the source bitmap is not written.

#include <cassert>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/clip_spans.h"

namespace orvanta::raster {

// A stretch along one axis, as its transfer gives it: the destination block
// of extent lines at origin and the source block of source_extent lines at
// source_origin, either of them negative to mirror.
struct AxisStretch {
  int32_t origin;
  int32_t extent;
  int32_t source_origin;
  int32_t source_extent;
};

// The destination lines of 0 to destination_size - 1 that the stretch
// writes, reading inside a source of source_size lines: one run, since m(i)
// runs one way. Constant time.
Interval WrittenLines(const AxisStretch& stretch, int32_t destination_size, int32_t source_size);

// The source lines of destination lines first_line, first_line + 1, ...,
// one per element of source_lines, all of them lines the stretch writes:
// one division for the run and a running remainder per line.
void MapLines(const AxisStretch& stretch, int32_t first_line, std::span<int32_t> source_lines);

// One axis of a stretch: the destination lines written (first, first + 1,
// ...) and the source line each of them reads.
struct AxisMap {
  int32_t first = 0;
  std::vector<int32_t> source_lines;

  int32_t End() const { return first + static_cast<int32_t>(source_lines.size()); }
  int32_t SourceLine(int32_t line) const {
    assert(line >= first && line < End() && "destination line the map covers");
    return source_lines[static_cast<std::size_t>(line - first)];
  }
};

// The mapping above, along one axis. Returns no lines when the block
// misses the destination or every line it keeps reads outside the source.
AxisMap MapAxis(int32_t origin, int32_t extent, int32_t source_origin, int32_t source_extent, int32_t destination_size,
                int32_t source_size);

// The lowest and one past the highest source line a map reads. A map never
// decreases or never increases, so its ends are its extremes.
Interval SourceSpan(const AxisMap& map);

}  // namespace orvanta::raster
