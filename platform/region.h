// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <pixman.h>

#include "platform/geometry.h"
#include "platform/raster_context.h"

namespace orvanta {

// A set of pixels made of y-x banded rectangles, owned by value. Its end of
// life is the end of the region object; copies are independent.
class Region {
 public:
  Region();                           // empty
  explicit Region(const Rect& rect);  // one rectangle; an empty one gives the empty region
  Region(const Region& other);
  Region& operator=(const Region& other);
  Region(Region&& other) noexcept;
  Region& operator=(Region&& other) noexcept;
  ~Region();

  bool IsEmpty() const;
  Rect Bounds() const;  // (0, 0, 0, 0) when empty
  bool Contains(int32_t x, int32_t y) const;
  std::vector<Rect> Rectangles() const;  // banded, top to bottom, left to right
  void Translate(int32_t dx, int32_t dy);

  friend bool operator==(const Region& a, const Region& b);

  const pixman_region32_t* Native() const { return &region_; }
  pixman_region32_t* Native() { return &region_; }

 private:
  pixman_region32_t region_;
};

// How CombineRgn joins two regions: union, intersection, symmetric
// difference, or the first without the second.
enum class RegionOp { Or, And, Xor, Diff };

// destination := first op second. destination may be first or second.
void CombineRgn(Region& destination, const Region& first, const Region& second, RegionOp op);

// The rectangle (left, top, right, bottom); inverted corners are put in order.
Region CreateRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom);

// The shapes below are converted row by row, the rows shared among the
// context's row threads.
// The ellipse inscribed in the bounding box (left, top, right, bottom): a
// pixel belongs when its centre (x + 0.5, y + 0.5) lies inside or on it.
// Inverted corners are put in order, here and for rounded rectangles; the
// exact rule is written out in scan_conversion.h.
Region CreateEllipticRgn(const RasterContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom);
// The rectangle with each corner rounded by a quarter of an ellipse
// ellipse_width by ellipse_height; an ellipse larger than the rectangle is
// reduced to the rectangle's width or height, and a zero or negative size
// leaves the corners square. Same centre rule as the ellipse.
Region CreateRoundRectRgn(const RasterContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom,
                          int32_t ellipse_width, int32_t ellipse_height);
// Winding fill: a pixel belongs when its centre (x + 0.5, y + 0.5) lies inside
// by the non-zero winding rule; a centre on a left boundary is inside, one on
// a right boundary outside.
Region CreatePolygonRgn(const RasterContext& context, std::span<const Point> points);
// The same shapes cut to clip: the work done is proportional to the rows of
// the shape inside clip, so a shape reaching far outside the picture costs
// only the picture's rows when clip is the picture.
Region CreateEllipticRgn(const RasterContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom,
                         const Rect& clip);
Region CreateRoundRectRgn(const RasterContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom,
                          int32_t ellipse_width, int32_t ellipse_height, const Rect& clip);
Region CreatePolygonRgn(const RasterContext& context, std::span<const Point> points, const Rect& clip);
// The union of the non-empty rectangles, in any order, overlapping or not;
// an empty or inverted rectangle adds nothing. One call for the whole list.
Region ExtCreateRegion(const RasterContext& context, std::span<const Rect> rectangles);

}  // namespace orvanta
