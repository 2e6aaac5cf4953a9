// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/geometry.h"
#include "platform/raster_context.h"
#include "platform/region.h"

namespace orvanta {

// The union of many shapes cut to one clip, built in one pass over the rows
// instead of one region union per shape, whose cost grows with the region
// united so far. The shapes are kept as they are added; Build scans them all
// band of rows by band, the bands shared among the row threads, and sorts and
// merges each row's spans once. The pixels are those the union of the shapes'
// own regions would hold, whatever the order of the shapes.
class ShapeUnion {
 public:
  explicit ShapeUnion(const Rect& clip) : clip_(clip) {}

  // The shape CreateEllipticRgn(left, top, right, bottom, clip) gives.
  void AddEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom);
  // The shape CreatePolygonRgn(points, clip) gives.
  void AddPolygon(std::span<const Point> points);

  Region Build(const RasterContext& context) const;

 private:
  void AddRows(int64_t top, int64_t bottom, int64_t work_per_row);

  Rect clip_;
  std::vector<Rect> ellipses_;
  std::vector<Point> points_;
  std::vector<std::size_t> polygon_ends_;  // one past each polygon's last point
  int64_t top_ = 0;                        // the rows any shape covers inside the clip
  int64_t bottom_ = 0;
  int64_t work_ = 0;  // the rows of every shape, weighted by their cost
};

}  // namespace orvanta
