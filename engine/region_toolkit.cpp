// SPDX-License-Identifier: MIT
#include "engine/region_toolkit.h"

#include <cmath>
#include <limits>
#include <utility>

#include "platform/raster.h"

namespace orvanta {

namespace {

constexpr int32_t kLargest = std::numeric_limits<int32_t>::max();
constexpr int32_t kSmallest = std::numeric_limits<int32_t>::min();

}  // namespace

// ---------------------------------------------------------------------------
// TComplexRegion

TComplexRegion::TComplexRegion() { Reset(); }

TComplexRegion::~TComplexRegion() = default;

// The bounds start at the largest value and its negation (not the smallest
// value), so that the first rectangle added replaces all four.
void TComplexRegion::Reset() {
  // Assigning a new vector gives up the old storage, so capacity_ must return to 0 with it; the
  // next AddRect then resizes before it writes.
  rects_ = std::vector<Rect>();
  capacity_ = 0;
  count_ = 0;
  bounds_ = Rect{kLargest, kLargest, -kLargest, -kLargest};
}

void TComplexRegion::AddRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  // capacity_ is the number of elements rects_ holds, count_ how many are in use: the first
  // rectangle makes room for 500, the 501st for 1000. Rectangles() shows only those in use.
  if (count_ == capacity_) {
    capacity_ += kGrowth;
    rects_.resize(static_cast<std::size_t>(capacity_));
  }
  rects_[static_cast<std::size_t>(count_)] = Rect{left, top, right, bottom};
  ++count_;
  // Each side is compared on its own, so empty and inverted rectangles move the bounds too,
  // although they add nothing to the region.
  if (left < bounds_.left) bounds_.left = left;
  if (top < bounds_.top) bounds_.top = top;
  if (right > bounds_.right) bounds_.right = right;
  if (bottom > bounds_.bottom) bounds_.bottom = bottom;
}

std::optional<Region> TComplexRegion::CreateRegion(const RasterContext& context) const {
  if (count_ == 0) return std::nullopt;
  return ExtCreateRegion(context, Rectangles());
}

// ---------------------------------------------------------------------------
// Polygons

namespace {

std::vector<Point> PointsOf(std::span<const int32_t> coordinates) {
  // Integer division drops a trailing odd value: five coordinates give two points.
  std::vector<Point> points(coordinates.size() / 2);
  for (std::size_t index = 0; index < points.size(); ++index) {
    points[index] = Point{coordinates[2 * index], coordinates[2 * index + 1]};
  }
  return points;
}

}  // namespace

Region PolygonRegion(const RasterContext& context, std::span<const int32_t> coordinates) {
  return CreatePolygonRgn(context, PointsOf(coordinates));
}

Region PolygonRegion(const RasterContext& context, std::initializer_list<int32_t> coordinates) {
  return PolygonRegion(context, std::span(coordinates.begin(), coordinates.size()));
}

Region PolygonRegion(const RasterContext& context, std::span<const int32_t> coordinates, const Rect& clip) {
  return CreatePolygonRgn(context, PointsOf(coordinates), clip);
}

// ---------------------------------------------------------------------------
// Numbers

// Scaling by the larger magnitude keeps the square from overflowing. Not
// std::hypot: the sweeps' radius depends on this exact rounding.
long double ScaledHypot(long double x, long double y) {
  const long double a = std::fmax(std::fabs(x), std::fabs(y));
  const long double b = std::fmin(std::fabs(x), std::fabs(y));
  // This also covers x and y both 0, where the ratio below would be 0 / 0. Otherwise the ratio is
  // at most 1: for (3, 4) it is 0.75, and 4 * sqrt(1.5625) gives 5.
  if (b == 0) return a;
  const long double ratio = b / a;
  return a * std::sqrt(1 + ratio * ratio);
}

// Values whose ceiling lies outside the 32-bit range saturate, and NaN gives
// 0: converting such a value to an integer would be undefined behaviour.
int32_t SaturatingCeil(long double value) {
  if (std::isnan(value)) return 0;
  // Anything above 2147483646 has a ceiling of at least kLargest, so infinity ends here too, and
  // the + 1 below cannot overflow.
  if (value > static_cast<long double>(kLargest) - 1) return kLargest;
  if (value <= static_cast<long double>(kSmallest)) return kSmallest;
  const long double whole = std::trunc(value);
  const auto result = static_cast<int32_t>(whole);
  // Truncation goes toward zero, so only a positive fraction needs the step up: 2.3 becomes 3,
  // while -2.3 is already at its ceiling, -2.
  return value - whole > 0 ? result + 1 : result;
}

std::pair<long double, long double> SinCos(long double angle) { return {std::sin(angle), std::cos(angle)}; }

// ---------------------------------------------------------------------------
// Clipped copy

RegionCollector::RegionCollector(FrameContext& context) : context_(context), previous_(context.Collector()) {
  context.SetCollector(this);
}

// Nested collectors must end in the reverse order of their making, or the context is left pointing
// at one that has already ended.
RegionCollector::~RegionCollector() { context_.SetCollector(previous_); }

void RegionCollector::Add(const Region& region, int32_t W, int32_t H) {
  Region clipped;
  // Clipping first keeps parts of a region outside the frame out of the union.
  CombineRgn(clipped, region, Region(Rect{0, 0, W, H}), RegionOp::And);
  CombineRgn(collected_, collected_, clipped, RegionOp::Or);
}

void CopyThroughRegion(FrameContext& context, Bitmap& Display, const Bitmap& Picture, int32_t W, int32_t H,
                       std::optional<Region> region) {
  if (!region) return;
  // Checked before the surface is made, so a collected frame leaves the Display untouched.
  if (RegionCollector* collector = context.Collector()) {
    collector->Add(*region, W, H);
    return;
  }
  Surface clipped(Display, std::move(*region));
  BitBlt(context, clipped, 0, 0, W, H, Picture, 0, 0);
}

}  // namespace orvanta
