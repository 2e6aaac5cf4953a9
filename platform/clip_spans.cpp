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
  // pixman takes its operands as non-const but only reads the second one.
  pixman_region32_intersect(&region_, &region_, const_cast<pixman_region32_t*>(clip->Native()));
  int count = 0;
  const pixman_box32_t* boxes = pixman_region32_rectangles(&region_, &count);
  boxes_ = std::span(boxes, static_cast<std::size_t>(count));
}

ClippedArea::~ClippedArea() { pixman_region32_fini(&region_); }

}  // namespace orvanta::raster
