// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include <pixman.h>

#include "platform/geometry.h"
#include "platform/region.h"
#include "platform/row_split.h"

namespace orvanta {

// Turning shapes into regions. Every shape is converted row by row: a pixel
// (x, y) belongs to a shape when its centre (x + 0.5, y + 0.5) does, by the
// shape's own rule below. All arithmetic is exact integer arithmetic, so the
// same arguments always give the same pixels, and the work is proportional
// to the rows of the shape inside the clip, never to its pixels.

// The clip that clips nothing: every pixel a 32-bit coordinate can name.
inline constexpr Rect kWholePlane{std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min(),
                                  std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max()};

// The columns left <= x < right of one row.
struct Span {
  int32_t left = 0;
  int32_t right = 0;

  friend constexpr bool operator==(const Span&, const Span&) = default;
};

// Receives rows of spans, top to bottom: rows top <= y < bottom hold these
// spans, sorted by left, non-empty and separated by at least one pixel.
class RowSink {
 public:
  virtual void AddRows(int32_t top, int32_t bottom, std::span<const Span> spans) = 0;

 protected:
  ~RowSink() = default;
};

// Builds a region from rows of spans handed over top to bottom. Runs of rows
// with the same spans become one band, so the region comes out in the
// canonical banded form that region arithmetic produces and regions with the
// same pixels compare equal.
class BandBuilder final : public RowSink {
 public:
  BandBuilder() = default;
  BandBuilder(BandBuilder&& other) noexcept;
  BandBuilder& operator=(BandBuilder&& other) noexcept;
  ~BandBuilder();

  // top must not lie above the bottom of the rows added before.
  void AddRows(int32_t top, int32_t bottom, std::span<const Span> spans) override;
  // Adds the rows of a builder that lies wholly below this one's.
  void Append(const BandBuilder& below);
  // The region of the rows added; the builder is left empty.
  Region Build();

 private:
  std::size_t Count() const;
  pixman_box32_t* Boxes() const;
  void Push(const pixman_box32_t& box);

  // The boxes, after a header, in the block a region keeps them in; null
  // until the first box.
  pixman_region32_data_t* data_ = nullptr;
  std::size_t band_start_ = 0;  // index of the first box of the last band
  int32_t left_ = 0;            // the extents across every box
  int32_t right_ = 0;
};

// Builds the region of rows first_row <= y < end_row in bands of rows shared
// among the row threads (none: one band on this thread): scan(band_first,
// band_end, sink) hands the rows of
// its band to sink, top to bottom, and must give each row the same spans
// whatever the band, so that the region is the same on any number of threads.
// work_per_row is what one row costs, in pixels copied in the same time.
template <typename Scan>
Region ScanInRowBands(RowThreads* threads, int64_t first_row, int64_t end_row, int64_t work_per_row, const Scan& scan);

// The union of the non-empty rectangles, in any order, overlapping or not.
Region ScanRectangleList(RowThreads* threads, std::span<const Rect> rectangles);

// The rectangle box with its corners replaced by quarters of an ellipse
// corner_width wide and corner_height high, each reduced to the range from 0
// to the box's width (height); a corner of no width or height leaves the
// corners square. In doubled coordinates, where the centre of pixel (x, y) is
// (2x + 1, 2y + 1), the top-left corner ellipse has its centre at
// (2 left + corner_width, 2 top + corner_height) and semi-axes corner_width
// and corner_height; a pixel of the top-left quarter belongs when
// X^2 * corner_height^2 + Y^2 * corner_width^2 <= (corner_width * corner_height)^2
// for its offsets X and Y from that centre (boundary included); the other
// corners are its mirror images and the pixels between the corners' centres
// belong when they lie in the box. With the corner as large as the box, this
// is the ellipse inscribed in the box. Only pixels inside clip are produced.
Region ScanRoundedBox(RowThreads* threads, const Rect& box, int64_t corner_width, int64_t corner_height,
                      const Rect& clip);

// The reaches of the corner ellipse worked out for boxes of one size. A row's
// reach depends only on its offset inside the box and on the sizes, so boxes
// of the same size (a grid of circles) share them instead of each taking a
// 128-bit square root per row.
class CornerReaches {
 public:
  // The reach of the row `offset` rows below the top of a box of this size.
  int64_t Reach(int64_t width, int64_t height, int64_t corner_width, int64_t corner_height, int64_t offset);

 private:
  static constexpr int64_t kLargestCached = 1 << 16;  // rows of the tallest box cached
  std::array<int64_t, 4> sizes_{-1, -1, -1, -1};
  std::vector<int64_t> reaches_;  // by offset; -1 until worked out
};

// The rows of the same rounded box inside clip, handed to sink top to bottom;
// reaches, when given, keeps the reaches for further boxes of the same size.
void ScanRoundedBoxRows(const Rect& box, int64_t corner_width, int64_t corner_height, const Rect& clip, RowSink& sink,
                        CornerReaches* reaches = nullptr);

// The polygon through points (closed from the last point back to the first)
// with the non-zero winding rule: a pixel belongs when the edges that cross
// the horizontal line through its centre, at or to the left of the centre,
// add up to a non-zero winding (an edge going down counts +1, going up -1).
// A centre on a left boundary is inside and one on a right boundary outside,
// so polygons that share an edge neither overlap nor leave a gap there. Only
// pixels inside clip are produced.
Region ScanPolygon(RowThreads* threads, std::span<const Point> points, const Rect& clip);

// The working lists of a polygon's scan: kept by whoever scans many polygons
// on one thread, so that a grid of small shapes does not spend its time
// allocating them.
class PolygonScratch {
 public:
  PolygonScratch();
  ~PolygonScratch();
  PolygonScratch(const PolygonScratch&) = delete;
  PolygonScratch& operator=(const PolygonScratch&) = delete;

  struct Lists;
  Lists& Get() { return *lists_; }

 private:
  std::unique_ptr<Lists> lists_;
};

// The rows of the same polygon inside clip, handed to sink top to bottom.
void ScanPolygonRows(std::span<const Point> points, const Rect& clip, RowSink& sink, PolygonScratch& scratch);

// The rows from the lowest to the highest y of the points, which must not be
// empty: the rows a polygon through them may cover.
struct PolygonRows {
  int32_t top, bottom;
};
PolygonRows RowsOfPolygon(std::span<const Point> points);

// ---------------------------------------------------------------------------

namespace scan_detail {

// The rows of one band, built on the thread that scans it.
struct BandPiece {
  int64_t first_row = 0;
  BandBuilder rows;
};

// The pieces joined top to bottom into one region.
Region JoinPieces(std::vector<BandPiece>& pieces);

}  // namespace scan_detail

template <typename Scan>
Region ScanInRowBands(RowThreads* threads, int64_t first_row, int64_t end_row, int64_t work_per_row, const Scan& scan) {
  if (first_row >= end_row) return Region();
  // Row loops count rows in 32 bits; a taller shape, far beyond any picture,
  // is scanned in one piece.
  if (end_row - first_row > std::numeric_limits<int32_t>::max()) {
    BandBuilder rows;
    scan(first_row, end_row, rows);
    return rows.Build();
  }
  std::vector<scan_detail::BandPiece> pieces;
  std::mutex pieces_mutex;
  // A failure in a band (an allocation) reaches this thread through the
  // row threads once every band has ended.
  SplitRows(threads, static_cast<int32_t>(end_row - first_row), work_per_row,
            [&](int32_t band_first, int32_t band_end) {
              scan_detail::BandPiece piece{first_row + band_first, BandBuilder()};
              scan(first_row + band_first, first_row + band_end, piece.rows);
              const std::lock_guard lock(pieces_mutex);
              pieces.push_back(std::move(piece));
            });
  return scan_detail::JoinPieces(pieces);
}

}  // namespace orvanta
