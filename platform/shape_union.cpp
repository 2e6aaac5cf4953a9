// SPDX-License-Identifier: MIT
#include "platform/shape_union.h"

#include <algorithm>

#include "platform/scan_conversion.h"

namespace orvanta {

namespace {

// What one row of a shape costs, in pixels copied in the same time.
constexpr int64_t kEllipseRowWork = 64;
constexpr int64_t kPolygonEdgeRowWork = 24;

// Collects the spans of rows first_row <= y < end_row from any number of
// shapes, each handing its rows over top to bottom.
class RowSpans final : public RowSink {
 public:
  RowSpans(int32_t first_row, int32_t end_row) : first_row_(first_row), end_row_(end_row) {}

  void AddRows(int32_t top, int32_t bottom, std::span<const Span> spans) override {
    for (int32_t y = top; y < bottom; ++y) {
      for (const Span& span : spans) entries_.push_back(Entry{y, span});
    }
  }

  // Each row's spans in order of left, overlapping and touching ones merged,
  // handed to sink.
  void UniteInto(RowSink& sink) {
    // A few rows of a clip as tall as the whole plane are sorted instead of
    // counted.
    const auto rows = static_cast<std::size_t>(int64_t{end_row_} - first_row_);
    if (rows > 4 * entries_.size() + 4096) {
      std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.row < b.row; });
      for (std::size_t start = 0; start < entries_.size();) {
        std::size_t end = start;
        by_row_.clear();
        for (; end < entries_.size() && entries_[end].row == entries_[start].row; ++end)
          by_row_.push_back(entries_[end].span);
        UniteRow(entries_[start].row, by_row_.begin(), by_row_.end(), sink);
        start = end;
      }
      return;
    }
    std::vector<std::size_t> starts(rows + 1, 0);
    for (const Entry& entry : entries_) ++starts[static_cast<std::size_t>(entry.row - first_row_) + 1];
    for (std::size_t row = 1; row <= rows; ++row) starts[row] += starts[row - 1];
    by_row_.resize(entries_.size());
    {
      std::vector<std::size_t> next(starts.begin(), starts.end() - 1);
      for (const Entry& entry : entries_)
        by_row_[next[static_cast<std::size_t>(entry.row - first_row_)]++] = entry.span;
    }
    for (std::size_t row = 0; row < rows; ++row) {
      const auto begin = by_row_.begin() + static_cast<std::ptrdiff_t>(starts[row]);
      const auto end = by_row_.begin() + static_cast<std::ptrdiff_t>(starts[row + 1]);
      if (begin != end) UniteRow(first_row_ + static_cast<int32_t>(row), begin, end, sink);
    }
  }

 private:
  using SpanIterator = std::vector<Span>::iterator;

  void UniteRow(int32_t y, SpanIterator begin, SpanIterator end, RowSink& sink) {
    // Shapes are mostly added in order along the rows, so an insertion sort
    // has little to move.
    for (auto current = begin + 1; current < end; ++current) {
      const Span span = *current;
      auto place = current;
      for (; place > begin && (place - 1)->left > span.left; --place) *place = *(place - 1);
      *place = span;
    }
    merged_.clear();
    for (auto span = begin; span < end; ++span) {
      if (!merged_.empty() && span->left <= merged_.back().right) {
        merged_.back().right = std::max(merged_.back().right, span->right);
      } else {
        merged_.push_back(*span);
      }
    }
    sink.AddRows(y, y + 1, merged_);
  }

  struct Entry {
    int32_t row;
    Span span;
  };

  int32_t first_row_;
  int32_t end_row_;
  std::vector<Entry> entries_;
  std::vector<Span> by_row_;
  std::vector<Span> merged_;
};

// The rows of one polygon scanned across the whole width, for the polygons
// that are whole-pixel translations of it. Scan conversion is exact integer
// arithmetic on differences of points, so a polygon moved by (dx, dy) has,
// row for row, the spans moved by dx: a grid of equal shapes is scanned once
// and each copy's rows are looked up instead of stepping its edges again.
class TranslatedRows final : public RowSink {
 public:
  static constexpr int64_t kTallest = 1 << 16;  // rows of the tallest polygon kept

  // Keeps the rows of polygon, when it is not too tall to keep.
  bool Keep(std::span<const Point> polygon, PolygonScratch& scratch) {
    const PolygonRows rows = RowsOfPolygon(polygon);
    if (int64_t{rows.bottom} - rows.top > kTallest) return false;
    polygon_ = polygon;
    top_ = rows.top;
    height_ = int64_t{rows.bottom} - rows.top;
    spans_.clear();
    row_starts_.clear();
    ScanPolygonRows(polygon, Rect{kWholePlane.left, rows.top, kWholePlane.right, rows.bottom}, *this, scratch);
    while (row_starts_.size() <= static_cast<std::size_t>(height_)) row_starts_.push_back(spans_.size());
    return true;
  }

  // Whether points are the kept polygon moved by a whole offset; if so, the
  // offset.
  bool IsMoved(std::span<const Point> points, int64_t& dx, int64_t& dy) const {
    if (points.size() != polygon_.size() || points.empty()) return false;
    dx = int64_t{points[0].x} - polygon_[0].x;
    dy = int64_t{points[0].y} - polygon_[0].y;
    for (std::size_t index = 1; index < points.size(); ++index) {
      if (int64_t{points[index].x} - polygon_[index].x != dx || int64_t{points[index].y} - polygon_[index].y != dy) {
        return false;
      }
    }
    return true;
  }

  // The rows of the kept polygon moved by (dx, dy), cut to clip.
  void AddMoved(int64_t dx, int64_t dy, const Rect& clip, RowSink& sink) {
    const int64_t first = std::max<int64_t>(clip.top, top_ + dy);
    const int64_t end = std::min<int64_t>(clip.bottom, top_ + dy + height_);
    for (int64_t y = first; y < end; ++y) {
      const auto row = static_cast<std::size_t>(y - dy - top_);
      moved_.clear();
      for (std::size_t index = row_starts_[row]; index < row_starts_[row + 1]; ++index) {
        const int64_t left = std::max<int64_t>(spans_[index].left + dx, clip.left);
        const int64_t right = std::min<int64_t>(spans_[index].right + dx, clip.right);
        if (left < right) moved_.push_back(Span{static_cast<int32_t>(left), static_cast<int32_t>(right)});
      }
      const auto row_y = static_cast<int32_t>(y);
      if (!moved_.empty()) sink.AddRows(row_y, row_y + 1, moved_);
    }
  }

  void AddRows(int32_t top, int32_t bottom, std::span<const Span> spans) override {
    for (int64_t y = top; y < bottom; ++y) {
      while (row_starts_.size() <= static_cast<std::size_t>(y - top_)) row_starts_.push_back(spans_.size());
      spans_.insert(spans_.end(), spans.begin(), spans.end());
    }
  }

 private:
  std::span<const Point> polygon_;
  int64_t top_ = 0;
  int64_t height_ = 0;
  std::vector<Span> spans_;
  std::vector<std::size_t> row_starts_;  // the first span of each row, then the end
  std::vector<Span> moved_;
};

}  // namespace

void ShapeUnion::AddRows(int64_t top, int64_t bottom, int64_t work_per_row) {
  top = std::max<int64_t>(top, clip_.top);
  bottom = std::min<int64_t>(bottom, clip_.bottom);
  if (top >= bottom) return;
  if (top_ >= bottom_) {
    top_ = top;
    bottom_ = bottom;
  } else {
    top_ = std::min(top_, top);
    bottom_ = std::max(bottom_, bottom);
  }
  work_ += (bottom - top) * work_per_row;
}

void ShapeUnion::AddEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const Rect box = OrderedRect(left, top, right, bottom);
  ellipses_.push_back(box);
  AddRows(box.top, box.bottom, kEllipseRowWork);
}

void ShapeUnion::AddPolygon(std::span<const Point> points) {
  if (points.empty()) return;
  points_.insert(points_.end(), points.begin(), points.end());
  polygon_ends_.push_back(points_.size());
  const PolygonRows rows = RowsOfPolygon(points);
  AddRows(rows.top, rows.bottom, kPolygonEdgeRowWork * static_cast<int64_t>(points.size()));
}

Region ShapeUnion::Build(const RasterContext& context) const {
  if (top_ >= bottom_) return Region();
  const int64_t work_per_row = work_ / (bottom_ - top_) + 1;
  return ScanInRowBands(context.Threads(), top_, bottom_, work_per_row, [&](int64_t first, int64_t end, RowSink& sink) {
    const auto band_first = static_cast<int32_t>(first);
    const auto band_end = static_cast<int32_t>(end);
    const Rect band{clip_.left, band_first, clip_.right, band_end};
    RowSpans spans(band_first, band_end);
    CornerReaches reaches;
    for (const Rect& box : ellipses_) {
      // The corner ellipse as large as the box is the inscribed ellipse.
      ScanRoundedBoxRows(box, int64_t{box.right} - box.left, int64_t{box.bottom} - box.top, band, spans, &reaches);
    }
    TranslatedRows kept;
    PolygonScratch scratch;
    bool keeping = false;
    std::size_t start = 0;
    for (const std::size_t end_point : polygon_ends_) {
      const std::span<const Point> polygon = std::span(points_).subspan(start, end_point - start);
      start = end_point;
      int64_t dx = 0;
      int64_t dy = 0;
      if (!keeping || !kept.IsMoved(polygon, dx, dy)) {
        keeping = kept.Keep(polygon, scratch);
        if (!keeping) {
          ScanPolygonRows(polygon, band, spans, scratch);
          continue;
        }
        dx = 0;
        dy = 0;
      }
      kept.AddMoved(dx, dy, band, spans);
    }
    spans.UniteInto(sink);
  });
}

}  // namespace orvanta
