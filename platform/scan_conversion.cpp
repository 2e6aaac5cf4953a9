// SPDX-License-Identifier: MIT
#include "platform/scan_conversion.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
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

BandBuilder::BandBuilder(BandBuilder&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      band_start_(std::exchange(other.band_start_, 0)),
      left_(other.left_),
      right_(other.right_) {}

BandBuilder& BandBuilder::operator=(BandBuilder&& other) noexcept {
  std::swap(data_, other.data_);
  std::swap(band_start_, other.band_start_);
  std::swap(left_, other.left_);
  std::swap(right_, other.right_);
  return *this;
}

BandBuilder::~BandBuilder() { std::free(data_); }

std::size_t BandBuilder::Count() const { return data_ == nullptr ? 0 : static_cast<std::size_t>(data_->numRects); }

pixman_box32_t* BandBuilder::Boxes() const {
  return data_ == nullptr ? nullptr : reinterpret_cast<pixman_box32_t*>(data_ + 1);
}

void BandBuilder::Push(const pixman_box32_t& box) {
  const std::size_t count = Count();
  if (data_ == nullptr || count == static_cast<std::size_t>(data_->size)) {
    const std::size_t capacity = std::max<std::size_t>(64, 2 * count);
    void* grown = std::realloc(data_, sizeof(pixman_region32_data_t) + capacity * sizeof(pixman_box32_t));
    if (grown == nullptr) throw std::bad_alloc();
    data_ = static_cast<pixman_region32_data_t*>(grown);
    data_->size = static_cast<long>(capacity);
    data_->numRects = static_cast<long>(count);
  }
  if (count == 0) {
    left_ = box.x1;
    right_ = box.x2;
  } else {
    left_ = std::min(left_, box.x1);
    right_ = std::max(right_, box.x2);
  }
  Boxes()[count] = box;
  data_->numRects = static_cast<long>(count + 1);
}

void BandBuilder::AddRows(int32_t top, int32_t bottom, std::span<const Span> spans) {
  if (top >= bottom || spans.empty()) return;
  const std::size_t count = Count();
  pixman_box32_t* boxes = Boxes();
  const bool has_band = band_start_ < count;
  assert(!has_band || top >= boxes[count - 1].y2);
  if (has_band && boxes[count - 1].y2 == top && count - band_start_ == spans.size() &&
      std::equal(spans.begin(), spans.end(), boxes + band_start_, [](const Span& span, const pixman_box32_t& box) {
        return span.left == box.x1 && span.right == box.x2;
      })) {
    for (std::size_t index = band_start_; index < count; ++index) boxes[index].y2 = bottom;
    return;
  }
  band_start_ = count;
  for (const Span& span : spans) Push(pixman_box32_t{span.left, top, span.right, bottom});
}

// The boxes are already in pixman's banded form, and building a region from
// a box list would sort and check tens of thousands of boxes again, and a
// copy would move them once more. They were gathered in the block a region
// keeps them in, as the public region structure describes it (a data header
// followed by the boxes), taken from malloc as pixman takes its own, which
// the region frees; so the region simply takes the block over.
Region BandBuilder::Build() {
  Region region;
  const std::size_t count = Count();
  if (count == 0) return region;
  const pixman_box32_t extents{left_, Boxes()[0].y1, right_, Boxes()[count - 1].y2};
  pixman_region32_t* native = region.Native();
  pixman_region32_fini(native);
  if (count == 1) {
    pixman_region32_init_with_extents(native, &extents);
  } else {
    native->extents = extents;
    native->data = std::exchange(data_, nullptr);
    band_start_ = 0;
  }
  return region;
}

void BandBuilder::Append(const BandBuilder& below) {
  std::vector<Span> spans;
  const std::size_t count = below.Count();
  const pixman_box32_t* boxes = below.Boxes();
  for (std::size_t start = 0; start < count;) {
    const pixman_box32_t& first = boxes[start];
    std::size_t end = start;
    spans.clear();
    for (; end < count && boxes[end].y1 == first.y1; ++end) spans.push_back(Span{boxes[end].x1, boxes[end].x2});
    AddRows(first.y1, first.y2, spans);
    start = end;
  }
}

namespace scan_detail {

Region JoinPieces(std::vector<BandPiece>& pieces) {
  if (pieces.empty()) return Region();
  std::sort(pieces.begin(), pieces.end(),
            [](const BandPiece& a, const BandPiece& b) { return a.first_row < b.first_row; });
  BandBuilder& joined = pieces.front().rows;
  for (std::size_t index = 1; index < pieces.size(); ++index) joined.Append(pieces[index].rows);
  return joined.Build();
}

}  // namespace scan_detail

// ---------------------------------------------------------------------------
// Rectangle lists
//
// A sweep from top to bottom. The rectangles are sorted by top and, among
// equal tops, by left; the sweep keeps the rectangles that cover the current
// band sorted by left and merges in those that start at the band's top, so
// each band's spans come from one linear pass. A band ends at the next top or
// bottom edge, whichever comes first. The cost is the number of bands times
// the rectangles open at once, which for bars, shreds and speckles stays
// small, instead of one region union per rectangle.

namespace {

// Stable sort by a 32-bit key, 11 bits at a time from the lowest, with only
// as many passes (and buckets) as the spread of the keys needs: one pass for
// the columns or rows of a picture up to 2048 pixels, two beyond. A
// comparison sort spends most of its time on mispredicted branches: for the
// thousands of cells of a speckle frame it alone would take most of a
// millisecond.
template <typename KeyOf>
void RadixSort(std::vector<Rect>& rects, std::vector<Rect>& scratch, KeyOf key_of) {
  if (rects.empty()) return;
  constexpr int kDigitBits = 11;
  const auto [lowest, highest] = std::minmax_element(
      rects.begin(), rects.end(), [&](const Rect& a, const Rect& b) { return key_of(a) < key_of(b); });
  const auto base = static_cast<uint32_t>(key_of(*lowest));
  const uint32_t spread = static_cast<uint32_t>(key_of(*highest)) - base;
  scratch.resize(rects.size());
  std::vector<std::size_t> starts;
  for (int shift = 0; shift < 32 && (spread >> shift) != 0; shift += kDigitBits) {
    const uint32_t mask = (1u << kDigitBits) - 1;
    const auto digit = [&](const Rect& rect) { return ((static_cast<uint32_t>(key_of(rect)) - base) >> shift) & mask; };
    starts.assign(std::min<std::size_t>(mask, spread >> shift) + 2, 0);
    for (const Rect& rect : rects) ++starts[digit(rect) + 1];
    for (std::size_t index = 1; index < starts.size(); ++index) starts[index] += starts[index - 1];
    for (const Rect& rect : rects) scratch[starts[digit(rect)]++] = rect;
    rects.swap(scratch);
  }
}

// The non-empty rectangles sorted by top and then left. Neighbours of the
// same rows that touch are joined into one, so that runs such as the
// side-by-side strips of a solid front stay one rectangle in every band.
std::vector<Rect> SortedAndJoined(std::span<const Rect> rectangles) {
  std::vector<Rect> sorted;
  sorted.reserve(rectangles.size());
  for (const Rect& rect : rectangles) {
    if (!rect.IsEmpty()) sorted.push_back(rect);
  }
  std::vector<Rect> scratch;
  RadixSort(sorted, scratch, [](const Rect& rect) { return rect.left; });
  RadixSort(sorted, scratch, [](const Rect& rect) { return rect.top; });
  std::vector<Rect> joined;
  joined.reserve(sorted.size());
  for (const Rect& rect : sorted) {
    if (!joined.empty()) {
      Rect& last = joined.back();
      if (rect.top == last.top && rect.bottom == last.bottom && rect.left <= last.right) {
        last.right = std::max(last.right, rect.right);
        continue;
      }
    }
    joined.push_back(rect);
  }
  return joined;
}

// The sweep over rectangles sorted by top and then left, the band's rows
// handed to sink.
void SweepRectangles(std::span<const Rect> pending, RowSink& sink) {
  // No more rectangles are ever open, nor spans formed, than there are
  // rectangles: sized once, the lists are written through pointers, without
  // a capacity check for each of the thousands of rectangles a band passes.
  std::vector<Rect> open(pending.size());  // covering the previous band, sorted by left; some may end at top
  std::vector<Rect> scratch(pending.size());
  std::vector<Span> spans(pending.size());
  std::size_t open_count = 0;
  std::size_t next = 0;
  int32_t top = 0;
  while (next < pending.size() || open_count != 0) {
    if (open_count == 0) top = pending[next].top;
    std::size_t starting = next;
    while (starting < pending.size() && pending[starting].top == top) ++starting;
    // One pass merges the open rectangles that still cover top with those
    // starting there, builds the band's spans and finds where it ends.
    int32_t bottom = starting < pending.size() ? pending[starting].top : std::numeric_limits<int32_t>::max();
    Rect* kept = scratch.data();
    Span* const first_span = spans.data();
    Span* last_span = nullptr;
    const auto take = [&](const Rect& rect) {
      *kept++ = rect;
      bottom = std::min(bottom, rect.bottom);
      if (last_span != nullptr && rect.left <= last_span->right) {
        last_span->right = std::max(last_span->right, rect.right);
      } else {
        last_span = last_span == nullptr ? first_span : last_span + 1;
        *last_span = Span{rect.left, rect.right};
      }
    };
    const Rect* still_open = open.data();
    const Rect* const open_end = still_open + open_count;
    for (std::size_t index = next; index < starting; ++index) {
      for (; still_open != open_end && still_open->left <= pending[index].left; ++still_open) {
        if (still_open->bottom > top) take(*still_open);
      }
      take(pending[index]);
    }
    for (; still_open != open_end; ++still_open) {
      if (still_open->bottom > top) take(*still_open);
    }
    open_count = static_cast<std::size_t>(kept - scratch.data());
    open.swap(scratch);
    next = starting;
    const std::size_t span_count = last_span == nullptr ? 0 : static_cast<std::size_t>(last_span - first_span) + 1;
    sink.AddRows(top, bottom, std::span(first_span, span_count));
    top = bottom;
  }
}

// The rectangles of sorted (by top, then left) that cross rows first <= y <
// end, cut to those rows and in the same order again: those begun above the
// band now all begin at its top, so they are put in order of left with the
// ones that begin there.
std::vector<Rect> RectanglesInRows(std::span<const Rect> sorted, int32_t first, int32_t end) {
  std::vector<Rect> band;
  for (const Rect& rect : sorted) {
    if (rect.top >= end) break;
    if (rect.bottom <= first) continue;
    band.push_back(Rect{rect.left, std::max(rect.top, first), rect.right, std::min(rect.bottom, end)});
  }
  const auto begun = std::find_if(band.begin(), band.end(), [&](const Rect& rect) { return rect.top != first; });
  std::sort(band.begin(), begun, [](const Rect& a, const Rect& b) { return a.left < b.left; });
  return band;
}

// What one rectangle open over a row costs the sweep, in pixels copied in
// the same time: each band passes over every open rectangle.
constexpr int64_t kOpenRectangleRowWork = 4;

}  // namespace

Region ScanRectangleList(RowThreads* threads, std::span<const Rect> rectangles) {
  const std::vector<Rect> pending = SortedAndJoined(rectangles);
  if (pending.empty()) return Region();
  int64_t bottom = pending.front().bottom;
  int64_t covered_rows = 0;
  for (const Rect& rect : pending) {
    bottom = std::max<int64_t>(bottom, rect.bottom);
    covered_rows += int64_t{rect.bottom} - rect.top;
  }
  const int64_t top = pending.front().top;
  const int64_t open_per_row = covered_rows / (bottom - top) + 1;
  return ScanInRowBands(
      threads, top, bottom, kOpenRectangleRowWork * open_per_row, [&](int64_t first, int64_t end, RowSink& sink) {
        if (first == top && end == bottom) {
          SweepRectangles(pending, sink);
          return;
        }
        SweepRectangles(RectanglesInRows(pending, static_cast<int32_t>(first), static_cast<int32_t>(end)), sink);
      });
}

// ---------------------------------------------------------------------------
// Rounded boxes and ellipses
//
// Row y's centre lies at doubled height 2y + 1. Its vertical offset Y from
// the nearer corner centre is 0 between the corner centres. The corner
// ellipse then reaches |X| <= sqrt(w^2 (h^2 - Y^2)) / h horizontally, and as X
// is a whole number that is |X| <= floor(floor(sqrt(w^2 (h^2 - Y^2))) / h).
// Y < h always holds inside the box; a row is still empty when its reach
// falls short of every pixel centre, as at the tip of a thin ellipse.

namespace {

// What scanning one row costs, in pixels copied in the same time: a rounded
// box's row takes a 128-bit square root, a polygon's row steps and sorts its
// edges.
constexpr int64_t kRoundedBoxRowWork = 256;
constexpr int64_t kPolygonEdgeRowWork = 48;

// The reach of the corner ellipse w by h in the row whose centre lies
// `offset` doubled units beyond the nearer corner centre (0 between them).
int64_t CornerReach(int64_t w, int64_t h, uint64_t offset) {
  const Unsigned128 w_squared = static_cast<Unsigned128>(w) * static_cast<uint64_t>(w);
  const Unsigned128 h_squared = static_cast<Unsigned128>(h) * static_cast<uint64_t>(h);
  const Unsigned128 reach_squared = w_squared * (h_squared - static_cast<Unsigned128>(offset) * offset);
  return static_cast<int64_t>(SquareRootFloor(reach_squared) / static_cast<uint64_t>(h));
}

// The doubled offset of the centre of the row `row` rows below the top of a
// box `height` rows tall from the nearer centre of its corner ellipses, h high.
uint64_t CornerOffset(int64_t height, int64_t h, int64_t row) {
  const int64_t centre = 2 * row + 1;
  return static_cast<uint64_t>(std::max({int64_t{0}, h - centre, centre - (2 * height - h)}));
}

}  // namespace

int64_t CornerReaches::Reach(int64_t width, int64_t height, int64_t corner_width, int64_t corner_height,
                             int64_t offset) {
  const uint64_t doubled = CornerOffset(height, corner_height, offset);
  if (height > kLargestCached) return CornerReach(corner_width, corner_height, doubled);
  const std::array<int64_t, 4> sizes{width, height, corner_width, corner_height};
  if (sizes != sizes_) {
    sizes_ = sizes;
    reaches_.assign(static_cast<std::size_t>(height), -1);
  }
  int64_t& reach = reaches_[static_cast<std::size_t>(offset)];
  if (reach < 0) reach = CornerReach(corner_width, corner_height, doubled);
  return reach;
}

void ScanRoundedBoxRows(const Rect& box, int64_t corner_width, int64_t corner_height, const Rect& clip, RowSink& sink,
                        CornerReaches* reaches) {
  const Rect visible = Intersection(box, clip);
  if (box.IsEmpty() || visible.IsEmpty()) return;
  const int64_t width = int64_t{box.right} - box.left;
  const int64_t height = int64_t{box.bottom} - box.top;
  const int64_t w = std::clamp<int64_t>(corner_width, 0, width);
  const int64_t h = std::clamp<int64_t>(corner_height, 0, height);
  if (w == 0 || h == 0) {
    const Span span{visible.left, visible.right};
    sink.AddRows(visible.top, visible.bottom, std::span(&span, 1));
    return;
  }
  const int64_t left_centre = 2 * int64_t{box.left} + w;
  const int64_t right_centre = 2 * int64_t{box.right} - w;
  for (int32_t y = visible.top; y < visible.bottom; ++y) {
    const int64_t row = int64_t{y} - box.top;
    const int64_t reach =
        reaches != nullptr ? reaches->Reach(width, height, w, h, row) : CornerReach(w, h, CornerOffset(height, h, row));
    // 2x + 1 >= left_centre - reach and 2x + 1 <= right_centre + reach.
    const int64_t left = std::max<int64_t>(HalfFloor(left_centre - reach), visible.left);
    const int64_t right = std::min<int64_t>(HalfFloor(right_centre + reach + 1), visible.right);
    if (left >= right) continue;
    const Span span{static_cast<int32_t>(left), static_cast<int32_t>(right)};
    sink.AddRows(y, y + 1, std::span(&span, 1));
  }
}

Region ScanRoundedBox(RowThreads* threads, const Rect& box, int64_t corner_width, int64_t corner_height,
                      const Rect& clip) {
  const Rect visible = Intersection(box, clip);
  if (box.IsEmpty() || visible.IsEmpty()) return Region();
  return ScanInRowBands(
      threads, visible.top, visible.bottom, kRoundedBoxRowWork, [&](int64_t first, int64_t end, RowSink& sink) {
        const Rect band{clip.left, static_cast<int32_t>(first), clip.right, static_cast<int32_t>(end)};
        ScanRoundedBoxRows(box, corner_width, corner_height, band, sink);
      });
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
  int32_t winding = 0;  // +1 going down, -1 going up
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

void ClippedEdges(std::span<const Point> points, const Rect& clip, std::vector<Edge>& edges) {
  edges.clear();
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
}

}  // namespace

struct PolygonScratch::Lists {
  std::vector<Edge> edges;
  std::vector<Edge> active;
  std::vector<Crossing> crossings;
  std::vector<Span> spans;
};

PolygonScratch::PolygonScratch() : lists_(std::make_unique<Lists>()) {}

PolygonScratch::~PolygonScratch() = default;

void ScanPolygonRows(std::span<const Point> points, const Rect& clip, RowSink& sink, PolygonScratch& scratch) {
  if (clip.IsEmpty()) return;
  auto& [edges, active, crossings, spans] = scratch.Get();
  // At most one edge per point is ever open, crossed or ends a span: room
  // for all at once, so that a fresh scratch grows once, not step by step.
  for (auto* list : {&edges, &active}) list->reserve(points.size());
  crossings.reserve(points.size());
  spans.reserve(points.size());
  ClippedEdges(points, clip, edges);
  active.clear();
  std::size_t next = 0;
  while (next < edges.size() || !active.empty()) {
    // Rows that no edge crosses are empty: go straight to the next edge.
    const int32_t y = active.empty() ? edges[next].row : active.front().row;
    for (; next < edges.size() && edges[next].row == y; ++next) active.push_back(edges[next]);

    // A row crosses few edges, whose order changes little from row to row:
    // an insertion sort beats a general one.
    crossings.clear();
    for (const Edge& edge : active) {
      const Crossing crossing{edge.FirstColumn(), edge.winding};
      crossings.push_back(crossing);
      auto place = crossings.end() - 1;
      for (; place != crossings.begin() && (place - 1)->column > crossing.column; --place) *place = *(place - 1);
      *place = crossing;
    }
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
    sink.AddRows(y, y + 1, spans);

    for (Edge& edge : active) {
      edge.Advance();
      ++edge.row;
    }
    std::erase_if(active, [](const Edge& edge) { return edge.row >= edge.end_row; });
  }
}

PolygonRows RowsOfPolygon(std::span<const Point> points) {
  const auto [lowest, highest] =
      std::minmax_element(points.begin(), points.end(), [](const Point& a, const Point& b) { return a.y < b.y; });
  return {lowest->y, highest->y};
}

Region ScanPolygon(RowThreads* threads, std::span<const Point> points, const Rect& clip) {
  if (points.empty() || clip.IsEmpty()) return Region();
  const PolygonRows rows = RowsOfPolygon(points);
  const int64_t first = std::max(rows.top, clip.top);
  const int64_t end = std::min(rows.bottom, clip.bottom);
  const auto edge_count = static_cast<int64_t>(points.size());
  return ScanInRowBands(
      threads, first, end, kPolygonEdgeRowWork * edge_count, [&](int64_t band_first, int64_t band_end, RowSink& sink) {
        const Rect band{clip.left, static_cast<int32_t>(band_first), clip.right, static_cast<int32_t>(band_end)};
        PolygonScratch scratch;
        ScanPolygonRows(points, band, sink, scratch);
      });
}

}  // namespace orvanta
