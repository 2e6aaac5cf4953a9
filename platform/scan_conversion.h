#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include <pixman.h>

#include "platform/geometry.h"
#include "platform/region.h"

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

// Builds a region from rows of spans handed over top to bottom. Runs of rows
// with the same spans become one band, so the region comes out in the
// canonical banded form that region arithmetic produces and regions with the
// same pixels compare equal.
class BandBuilder {
 public:
  // Rows top <= y < bottom hold these spans, sorted by left, non-empty and
  // separated by at least one pixel. top must not lie above the bottom of the
  // rows added before.
  void AddRows(int32_t top, int32_t bottom, std::span<const Span> spans);
  Region Build() const;

 private:
  std::vector<pixman_box32_t> boxes_;
  std::size_t band_start_ = 0;  // index of the first box of the last band
};

// The union of the non-empty rectangles, in any order, overlapping or not.
Region ScanRectangleList(std::span<const Rect> rectangles);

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
Region ScanRoundedBox(const Rect& box, int64_t corner_width, int64_t corner_height, const Rect& clip);

// The polygon through points (closed from the last point back to the first)
// with the non-zero winding rule: a pixel belongs when the edges that cross
// the horizontal line through its centre, at or to the left of the centre,
// add up to a non-zero winding (an edge going down counts +1, going up -1).
// A centre on a left boundary is inside and one on a right boundary outside,
// so polygons that share an edge neither overlap nor leave a gap there. Only
// pixels inside clip are produced.
Region ScanPolygon(std::span<const Point> points, const Rect& clip);

}  // namespace orvanta
