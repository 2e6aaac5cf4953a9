// SPDX-License-Identifier: MIT
#include "platform/clip_spans.h"

namespace orvanta::raster {

ClippedArea::ClippedArea(const std::optional<Region>& clip, const Rect& area)
    : whole_{area.left, area.top, area.right, area.bottom} {
  pixman_region32_init_rect(&region_, area.left, area.top, static_cast<unsigned>(area.right - area.left),
                            static_cast<unsigned>(area.bottom - area.top));
  if (!clip) {
    boxes_ = std::span(&whole_, 1);
    return;
  }
  // A clip inside the area needs no cutting: its own boxes are walked, not
  // a copy of tens of thousands of them.
  const pixman_box32_t& extents = clip->Native()->extents;
  const bool inside =
      extents.x1 >= area.left && extents.y1 >= area.top && extents.x2 <= area.right && extents.y2 <= area.bottom;
  // pixman takes its operands as non-const but only reads the second one.
  if (!inside) pixman_region32_intersect(&region_, &region_, const_cast<pixman_region32_t*>(clip->Native()));
  int count = 0;
  const pixman_box32_t* boxes = pixman_region32_rectangles(inside ? clip->Native() : &region_, &count);
  boxes_ = std::span(boxes, static_cast<std::size_t>(count));
}

ClippedArea::~ClippedArea() { pixman_region32_fini(&region_); }

}  // namespace orvanta::raster
