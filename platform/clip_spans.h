// SPDX-License-Identifier: MIT
#pragma once

// Walking the part of a destination block that the clip lets through, span by
// span. Every raster operation clips first and then loops: the destination
// block is cut down to the bitmap, to the source pixels that exist and to the
// clip, and only then are rows walked with precomputed addresses.

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include <pixman.h>

#include "platform/geometry.h"
#include "platform/region.h"
#include "platform/row_split.h"
#include "platform/surface.h"

namespace orvanta::raster {

// Geometry in 64 bits, so that origin + extent never overflows.
struct Interval {
  int64_t begin = 0;
  int64_t end = 0;

  bool IsEmpty() const { return end <= begin; }
};

inline Interval Intersect(Interval a, Interval b) { return {std::max(a.begin, b.begin), std::min(a.end, b.end)}; }

// Only for intervals that lie within a bitmap, whose bounds fit 32 bits.
inline Rect RectFrom(Interval columns, Interval rows) {
  return {static_cast<int32_t>(columns.begin), static_cast<int32_t>(rows.begin), static_cast<int32_t>(columns.end),
          static_cast<int32_t>(rows.end)};
}

enum class Direction { Forward, Backward };

inline std::size_t Ordered(std::size_t step, std::size_t count, Direction direction) {
  return direction == Direction::Forward ? step : count - 1 - step;
}

// Calls visit(row, left, right, repeats_previous_row) for each horizontal
// span of the area that the clip lets through, over the rows of window, row
// by row in the given direction and, within a row, span by span in the
// given direction. repeats_previous_row says that the row visited just
// before this one (in walk order) had the very same span: a transfer may
// copy it from there. The directions let a transfer within one bitmap read
// every source pixel before it is overwritten.
template <typename Visit>
void VisitBoxes(std::span<const pixman_box32_t> boxes, Direction rows, Direction columns, Interval window,
                Visit& visit) {
  // The boxes of a region come in bands of equal top and bottom, the bands
  // from top to bottom and each band from left to right.
  std::vector<std::size_t> band_starts;
  for (std::size_t index = 0; index < boxes.size(); ++index) {
    if (index == 0 || boxes[index].y1 != boxes[index - 1].y1) band_starts.push_back(index);
  }
  const std::size_t band_count = band_starts.size();
  band_starts.push_back(boxes.size());
  for (std::size_t band_step = 0; band_step < band_count; ++band_step) {
    const std::size_t band = Ordered(band_step, band_count, rows);
    const std::span<const pixman_box32_t> spans =
        boxes.subspan(band_starts[band], band_starts[band + 1] - band_starts[band]);
    const Interval band_rows = Intersect({spans.front().y1, spans.front().y2}, window);
    if (band_rows.IsEmpty()) continue;
    const auto top = static_cast<int32_t>(band_rows.begin);
    const auto height = static_cast<std::size_t>(band_rows.end - band_rows.begin);
    for (std::size_t row_step = 0; row_step < height; ++row_step) {
      const int32_t row = top + static_cast<int32_t>(Ordered(row_step, height, rows));
      for (std::size_t span_step = 0; span_step < spans.size(); ++span_step) {
        const pixman_box32_t& span = spans[Ordered(span_step, spans.size(), columns)];
        visit(row, span.x1, span.x2, row_step > 0);
      }
    }
  }
}

// Whether a row of a transfer may be written while others are: yes unless
// it reads rows of its own bitmap that other rows write.
enum class Rows { Independent, Dependent };

// The boxes of an area that the clip lets through, in the order of a
// region's boxes; the whole area as one box when there is no clip.
class ClippedArea {
 public:
  ClippedArea(const std::optional<Region>& clip, const Rect& area);
  ~ClippedArea();
  ClippedArea(const ClippedArea&) = delete;
  ClippedArea& operator=(const ClippedArea&) = delete;

  std::span<const pixman_box32_t> Boxes() const { return boxes_; }

 private:
  pixman_region32_t region_;
  pixman_box32_t whole_;
  std::span<const pixman_box32_t> boxes_;
};

// Walks the spans of the area that the surface's clip lets through, split by
// rows among the row threads when the rows are independent. Each thread then
// starts its part of a band afresh, so that no row repeats one another thread
// writes. area lies within the surface's bitmap. make_band_visit() is called
// once for each band, on the thread that walks it, and gives the visit for
// that band's spans: a visit that needs working memory keeps its own there.
template <typename MakeBandVisit>
void ForEachClippedSpanByBand(RowThreads* threads, const Surface& destination, const Rect& area, Direction rows,
                              Direction columns, Rows dependence, const MakeBandVisit& make_band_visit) {
  if (area.IsEmpty()) return;
  assert(area.left >= 0 && area.top >= 0 && area.right <= destination.Pixels().Width() &&
         area.bottom <= destination.Pixels().Height() && "clipped area inside the destination");
  const ClippedArea clipped(destination.Clip(), area);
  const std::span<const pixman_box32_t> boxes = clipped.Boxes();
  if (dependence == Rows::Dependent) {
    auto visit = make_band_visit();
    VisitBoxes(boxes, rows, columns, {area.top, area.bottom}, visit);
    return;
  }
  SplitRows(threads, area.bottom - area.top, area.right - area.left, [&](int32_t first, int32_t end) {
    auto visit = make_band_visit();
    VisitBoxes(boxes, rows, columns, {int64_t{area.top} + first, int64_t{area.top} + end}, visit);
  });
}

// The same with one visit for every band.
template <typename Visit>
void ForEachClippedSpan(RowThreads* threads, const Surface& destination, const Rect& area, Direction rows,
                        Direction columns, Rows dependence, Visit&& visit) {
  ForEachClippedSpanByBand(threads, destination, area, rows, columns, dependence, [&visit] { return std::ref(visit); });
}

}  // namespace orvanta::raster
