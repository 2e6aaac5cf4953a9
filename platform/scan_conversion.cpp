#include "platform/scan_conversion.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <new>
#include <tuple>
#include <utility>

namespace orvanta {

namespace {

// Products of two 32-bit extents squared need 128 bits; GCC and Clang both
// provide the type.
__extension__ typedef unsigned __int128 Unsigned128;
__extension__ typedef __int128 Signed128;

Rect Intersection(const Rect& a, const Rect& b) {
  return Rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

// Floor of value / 2; >> on a negative value rounds down.
int64_t HalfFloor(int64_t value) { return value >> 1; }

// The largest root with root * root <= value. The floating-point square root
// is only a first guess; the two loops make the result exact.
uint64_t SquareRootFloor(Unsigned128 value) {
  auto root = static_cast<uint64_t>(std::sqrt(static_cast<long double>(value)));
  while (static_cast<Unsigned128>(root) * root > value) --root;
  while (static_cast<Unsigned128>(root + 1) * (root + 1) <= value) ++root;
  return root;
}

}  // namespace

// ---------------------------------------------------------------------------
// Band building

void BandBuilder::AddRows(int32_t top, int32_t bottom, std::span<const Span> spans) {
  if (top >= bottom || spans.empty()) return;
  const bool has_band = band_start_ < boxes_.size();
  assert(!has_band || top >= boxes_.back().y2);
  if (has_band && boxes_.back().y2 == top && boxes_.size() - band_start_ == spans.size() &&
      std::equal(spans.begin(), spans.end(), boxes_.begin() + static_cast<std::ptrdiff_t>(band_start_),
                 [](const Span& span, const pixman_box32_t& box) {
                   return span.left == box.x1 && span.right == box.x2;
                 })) {
    for (std::size_t index = band_start_; index < boxes_.size(); ++index) boxes_[index].y2 = bottom;
    return;
  }
  band_start_ = boxes_.size();
  for (const Span& span : spans) boxes_.push_back(pixman_box32_t{span.left, top, span.right, bottom});
}

Region BandBuilder::Build() const {
  Region region;
  if (boxes_.empty()) return region;
  pixman_region32_t* native = region.Native();
  pixman_region32_fini(native);
  if (boxes_.size() == 1) {
    pixman_region32_init_with_extents(native, &boxes_.front());
    return region;
  }
  // The boxes are already banded, so pixman's validation only checks them.
  if (!pixman_region32_init_rects(native, boxes_.data(), static_cast<int>(boxes_.size()))) {
    pixman_region32_init(native);
    throw std::bad_alloc();
  }
  return region;
}

// ---------------------------------------------------------------------------
// Rectangle lists
//
// A sweep from top to bottom over the distinct top and bottom edges. Between
// two consecutive edges the set of rectangles that cover the rows does not
// change; those rectangles are kept sorted by left edge, so each band's spans
// come from one merging pass. The cost is the number of bands times the
// rectangles open at once, which for bars, shreds and speckles stays small,
// instead of one region union per rectangle.

Region ScanRectangleList(std::span<const Rect> rectangles) {
  std::vector<Rect> pending;
  pending.reserve(rectangles.size());
  std::vector<int32_t> edges;
  edges.reserve(rectangles.size() * 2);
  for (const Rect& rect : rectangles) {
    if (rect.IsEmpty()) continue;
    pending.push_back(rect);
    edges.push_back(rect.top);
    edges.push_back(rect.bottom);
  }
  std::sort(pending.begin(), pending.end(), [](const Rect& a, const Rect& b) { return a.top < b.top; });
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

  BandBuilder builder;
  std::vector<Rect> open;  // covering the current band, sorted by left
  std::vector<Span> spans;
  std::size_t next = 0;
  for (std::size_t edge = 0; edge + 1 < edges.size(); ++edge) {
    const int32_t top = edges[edge];
    const int32_t bottom = edges[edge + 1];
    std::erase_if(open, [top](const Rect& rect) { return rect.bottom <= top; });
    for (; next < pending.size() && pending[next].top == top; ++next) {
      const Rect& rect = pending[next];
      open.insert(std::upper_bound(open.begin(), open.end(), rect,
                                   [](const Rect& a, const Rect& b) { return a.left < b.left; }),
                  rect);
    }
    spans.clear();
    for (const Rect& rect : open) {
      if (!spans.empty() && rect.left <= spans.back().right) {
        spans.back().right = std::max(spans.back().right, rect.right);
      } else {
        spans.push_back(Span{rect.left, rect.right});
      }
    }
    builder.AddRows(top, bottom, spans);
  }
  return builder.Build();
}

// ---------------------------------------------------------------------------
// Rounded boxes and ellipses
//
// Row y's centre lies at doubled height 2y + 1. Its vertical offset Y from
// the nearer corner centre is 0 between the corner centres. The corner
// ellipse then reaches |X| <= sqrt(w^2 (h^2 - Y^2)) / h horizontally, and as X
// is a whole number that is |X| <= floor(floor(sqrt(w^2 (h^2 - Y^2))) / h).
// Y < h always holds inside the box, so every row of the box has a span.

Region ScanRoundedBox(const Rect& box, int64_t corner_width, int64_t corner_height, const Rect& clip) {
  const Rect visible = Intersection(box, clip);
  if (box.IsEmpty() || visible.IsEmpty()) return Region();
  const int64_t width = int64_t{box.right} - box.left;
  const int64_t height = int64_t{box.bottom} - box.top;
  const int64_t w = std::clamp<int64_t>(corner_width, 0, width);
  const int64_t h = std::clamp<int64_t>(corner_height, 0, height);
  if (w == 0 || h == 0) return Region(visible);

  const int64_t upper_centre = 2 * int64_t{box.top} + h;
  const int64_t lower_centre = 2 * int64_t{box.bottom} - h;
  const int64_t left_centre = 2 * int64_t{box.left} + w;
  const int64_t right_centre = 2 * int64_t{box.right} - w;
  const Unsigned128 w_squared = static_cast<Unsigned128>(w) * static_cast<uint64_t>(w);
  const Unsigned128 h_squared = static_cast<Unsigned128>(h) * static_cast<uint64_t>(h);

  BandBuilder builder;
  for (int32_t y = visible.top; y < visible.bottom; ++y) {
    const int64_t centre = 2 * int64_t{y} + 1;
    const auto offset = static_cast<uint64_t>(std::max({int64_t{0}, upper_centre - centre, centre - lower_centre}));
    const Unsigned128 reach_squared = w_squared * (h_squared - static_cast<Unsigned128>(offset) * offset);
    const auto reach = static_cast<int64_t>(SquareRootFloor(reach_squared) / static_cast<uint64_t>(h));
    // 2x + 1 >= left_centre - reach and 2x + 1 <= right_centre + reach.
    const int64_t left = std::max<int64_t>(HalfFloor(left_centre - reach), visible.left);
    const int64_t right = std::min<int64_t>(HalfFloor(right_centre + reach + 1), visible.right);
    if (left >= right) continue;
    const Span span{static_cast<int32_t>(left), static_cast<int32_t>(right)};
    builder.AddRows(y, y + 1, std::span(&span, 1));
  }
  return builder.Build();
}

// ---------------------------------------------------------------------------
// Polygons
//
// An edge from its upper end (xt, yt) to its lower end (xb, yb) crosses the
// centre line of rows yt <= y < yb. In doubled coordinates it crosses at
// 2 xt + n / dy with n = (2 (y - yt) + 1) dx, dx = xb - xt, dy = yb - yt.
// The first pixel whose centre lies at or right of the crossing is the
// smallest x with 2x + 1 - 2 xt >= ceil(n / dy) =: k, that is
// x = xt + floor(k / 2). From row to row n grows by 2 dx, so k and the
// remainder r = k dy - n (0 <= r < dy) are stepped without dividing.

namespace {

struct Edge {
  int32_t row = 0;      // the row whose crossing quotient holds
  int32_t end_row = 0;  // one past the last row inside the clip
  int32_t winding = 0;    // +1 going down, -1 going up
  int64_t x_top = 0;
  int64_t dy = 0;
  int64_t quotient = 0;  // k of the current row
  int64_t remainder = 0;
  int64_t step_quotient = 0;  // ceil(2 dx / dy)
  int64_t step_remainder = 0;

  int64_t FirstColumn() const { return x_top + HalfFloor(quotient); }

  void Advance() {
    quotient += step_quotient;
    remainder += step_remainder;
    if (remainder >= dy) {
      remainder -= dy;
      --quotient;
    }
  }
};

struct Crossing {
  int64_t column = 0;
  int32_t winding = 0;
};

// Quotient rounded up and the remainder quotient * divisor - dividend, for a
// positive divisor.
template <typename Integer>
std::pair<Integer, Integer> CeilingDivision(Integer dividend, Integer divisor) {
  Integer quotient = dividend / divisor;
  if (dividend % divisor > 0) ++quotient;
  return {quotient, quotient * divisor - dividend};
}

std::vector<Edge> ClippedEdges(std::span<const Point> points, const Rect& clip) {
  std::vector<Edge> edges;
  for (std::size_t index = 0; index < points.size(); ++index) {
    Point upper = points[index];
    Point lower = points[(index + 1) % points.size()];
    if (upper.y == lower.y) continue;
    Edge edge;
    edge.winding = 1;
    if (upper.y > lower.y) {
      std::swap(upper, lower);
      edge.winding = -1;
    }
    edge.row = std::max(upper.y, clip.top);
    edge.end_row = std::min(lower.y, clip.bottom);
    if (edge.row >= edge.end_row) continue;
    edge.x_top = upper.x;
    edge.dy = int64_t{lower.y} - upper.y;
    const int64_t dx = int64_t{lower.x} - upper.x;
    const Signed128 numerator = static_cast<Signed128>(2 * (int64_t{edge.row} - upper.y) + 1) * dx;
    const auto [quotient, remainder] = CeilingDivision<Signed128>(numerator, edge.dy);
    edge.quotient = static_cast<int64_t>(quotient);
    edge.remainder = static_cast<int64_t>(remainder);
    std::tie(edge.step_quotient, edge.step_remainder) = CeilingDivision<int64_t>(2 * dx, edge.dy);
    edges.push_back(edge);
  }
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.row < b.row; });
  return edges;
}

}  // namespace

Region ScanPolygon(std::span<const Point> points, const Rect& clip) {
  BandBuilder builder;
  if (clip.IsEmpty()) return builder.Build();
  std::vector<Edge> edges = ClippedEdges(points, clip);
  std::vector<Edge> active;
  std::vector<Crossing> crossings;
  std::vector<Span> spans;
  std::size_t next = 0;
  while (next < edges.size() || !active.empty()) {
    // Rows that no edge crosses are empty: go straight to the next edge.
    const int32_t y = active.empty() ? edges[next].row : active.front().row;
    for (; next < edges.size() && edges[next].row == y; ++next) active.push_back(edges[next]);

    crossings.clear();
    for (const Edge& edge : active) crossings.push_back(Crossing{edge.FirstColumn(), edge.winding});
    std::sort(crossings.begin(), crossings.end(),
              [](const Crossing& a, const Crossing& b) { return a.column < b.column; });
    spans.clear();
    int32_t winding = 0;
    int64_t span_left = 0;
    for (std::size_t index = 0; index < crossings.size();) {
      const int64_t column = crossings[index].column;
      const int32_t before = winding;
      for (; index < crossings.size() && crossings[index].column == column; ++index) {
        winding += crossings[index].winding;
      }
      if (before == 0 && winding != 0) span_left = column;
      if (before != 0 && winding == 0) {
        // Crossings lie between their edge's end columns, so they fit.
        const auto left = static_cast<int32_t>(std::max<int64_t>(span_left, clip.left));
        const auto right = static_cast<int32_t>(std::min<int64_t>(column, clip.right));
        if (left < right) spans.push_back(Span{left, right});
      }
    }
    builder.AddRows(y, y + 1, spans);

    for (Edge& edge : active) {
      edge.Advance();
      ++edge.row;
    }
    std::erase_if(active, [](const Edge& edge) { return edge.row >= edge.end_row; });
  }
  return builder.Build();
}

}  // namespace orvanta
