// SPDX-License-Identifier: MIT
#include "platform/region.h"

#include <algorithm>
#include <limits>
#include <new>
#include <utility>

#include "platform/scan_conversion.h"

namespace orvanta {

namespace {

// pixman reports a failed allocation by returning false and leaving the
// result in its "broken" state; a region that silently lost its pixels would
// clip wrongly, so the failure becomes an exception.
void Check(pixman_bool_t succeeded) {
  if (!succeeded) throw std::bad_alloc();
}

int32_t Clamped(int64_t value) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

Region::Region() { pixman_region32_init(&region_); }

Region::Region(const Rect& rect) {
  if (rect.IsEmpty()) {
    pixman_region32_init(&region_);
    return;
  }
  const pixman_box32_t box{rect.left, rect.top, rect.right, rect.bottom};
  pixman_region32_init_with_extents(&region_, &box);
}

Region::Region(const Region& other) {
  pixman_region32_init(&region_);
  Check(pixman_region32_copy(&region_, &other.region_));
}

Region& Region::operator=(const Region& other) {
  if (this != &other) Check(pixman_region32_copy(&region_, &other.region_));
  return *this;
}

// The rectangles live in a heap block the structure points to, so moving is
// taking over the structure and leaving an empty region behind.
Region::Region(Region&& other) noexcept : region_(other.region_) { pixman_region32_init(&other.region_); }

Region& Region::operator=(Region&& other) noexcept {
  std::swap(region_, other.region_);
  return *this;
}

Region::~Region() { pixman_region32_fini(&region_); }

bool Region::IsEmpty() const { return !pixman_region32_not_empty(&region_); }

Rect Region::Bounds() const {
  if (IsEmpty()) return Rect{};
  const pixman_box32_t& box = region_.extents;
  return Rect{box.x1, box.y1, box.x2, box.y2};
}

bool Region::Contains(int32_t x, int32_t y) const { return pixman_region32_contains_point(&region_, x, y, nullptr); }

std::vector<Rect> Region::Rectangles() const {
  int count = 0;
  const pixman_box32_t* boxes = pixman_region32_rectangles(&region_, &count);
  std::vector<Rect> rectangles;
  rectangles.reserve(static_cast<std::size_t>(count));
  for (int index = 0; index < count; ++index) {
    rectangles.push_back(Rect{boxes[index].x1, boxes[index].y1, boxes[index].x2, boxes[index].y2});
  }
  return rectangles;
}

// pixman adds the offset in int arithmetic, which would overflow for pixels
// pushed beyond the 32-bit range. Those pixels cannot be on any surface, so
// such a move drops them instead: each rectangle is moved in 64 bits, cut to
// the range and the region rebuilt.
void Region::Translate(int32_t dx, int32_t dy) {
  if (IsEmpty()) return;
  const Rect bounds = Bounds();
  const auto fits = [](int64_t value) {
    return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
  };
  if (fits(int64_t{bounds.left} + dx) && fits(int64_t{bounds.right} + dx) && fits(int64_t{bounds.top} + dy) &&
      fits(int64_t{bounds.bottom} + dy)) {
    pixman_region32_translate(&region_, dx, dy);
    return;
  }
  std::vector<Rect> moved = Rectangles();
  for (Rect& rect : moved) {
    rect = Rect{Clamped(int64_t{rect.left} + dx), Clamped(int64_t{rect.top} + dy), Clamped(int64_t{rect.right} + dx),
                Clamped(int64_t{rect.bottom} + dy)};
  }
  // Rare enough (only pixels pushed off the coordinate range) to be done
  // on this thread alone.
  *this = ScanRectangleList(nullptr, moved);
}

bool operator==(const Region& a, const Region& b) { return pixman_region32_equal(&a.region_, &b.region_); }

void CombineRgn(Region& destination, const Region& first, const Region& second, RegionOp op) {
  Region result;
  switch (op) {
    case RegionOp::Or: Check(pixman_region32_union(result.Native(), first.Native(), second.Native())); break;
    case RegionOp::And: Check(pixman_region32_intersect(result.Native(), first.Native(), second.Native())); break;
    case RegionOp::Diff: Check(pixman_region32_subtract(result.Native(), first.Native(), second.Native())); break;
    case RegionOp::Xor: {
      // pixman has no exclusive or: it is the union of both differences.
      Region first_only;
      Region second_only;
      Check(pixman_region32_subtract(first_only.Native(), first.Native(), second.Native()));
      Check(pixman_region32_subtract(second_only.Native(), second.Native(), first.Native()));
      Check(pixman_region32_union(result.Native(), first_only.Native(), second_only.Native()));
      break;
    }
  }
  destination = std::move(result);
}

Region CreateRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return Region(OrderedRect(left, top, right, bottom));
}

Region CreateEllipticRgn(const RasterContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return CreateEllipticRgn(context, left, top, right, bottom, kWholePlane);
}

Region CreateEllipticRgn(const RasterContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom,
                         const Rect& clip) {
  const Rect box = OrderedRect(left, top, right, bottom);
  // The corner ellipse as large as the box is the inscribed ellipse.
  return ScanRoundedBox(context.Threads(), box, int64_t{box.right} - box.left, int64_t{box.bottom} - box.top, clip);
}

Region CreateRoundRectRgn(const RasterContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom,
                          int32_t ellipse_width, int32_t ellipse_height) {
  return CreateRoundRectRgn(context, left, top, right, bottom, ellipse_width, ellipse_height, kWholePlane);
}

Region CreateRoundRectRgn(const RasterContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom,
                          int32_t ellipse_width, int32_t ellipse_height, const Rect& clip) {
  return ScanRoundedBox(context.Threads(), OrderedRect(left, top, right, bottom), ellipse_width, ellipse_height, clip);
}

Region CreatePolygonRgn(const RasterContext& context, std::span<const Point> points) {
  return ScanPolygon(context.Threads(), points, kWholePlane);
}

Region CreatePolygonRgn(const RasterContext& context, std::span<const Point> points, const Rect& clip) {
  return ScanPolygon(context.Threads(), points, clip);
}

Region ExtCreateRegion(const RasterContext& context, std::span<const Rect> rectangles) {
  return ScanRectangleList(context.Threads(), rectangles);
}

}  // namespace orvanta
