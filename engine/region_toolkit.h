// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "engine/frame_context.h"
#include "platform/bitmap.h"
#include "platform/geometry.h"
#include "platform/region.h"

namespace orvanta {

// Collects any number of rectangles and turns them into one region with a
// single platform call. Rectangles stay as added: in order, unclipped,
// possibly empty or inverted (those add nothing to the region).
class TComplexRegion {
 public:
  static constexpr int32_t kGrowth = 500;  // rectangles added per resize

  TComplexRegion();
  virtual ~TComplexRegion();

  void Reset();
  void AddRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
  // The union of the rectangles added since the last Reset, or no region
  // when none was added. The object stays as it was.
  std::optional<Region> CreateRegion(const RasterContext& context) const;

  int32_t Count() const { return count_; }
  const Rect& Bounds() const { return bounds_; }
  std::span<const Rect> Rectangles() const { return {rects_.data(), static_cast<std::size_t>(count_)}; }

 private:
  std::vector<Rect> rects_;
  int32_t capacity_ = 0;
  int32_t count_ = 0;
  Rect bounds_;
};

// A winding-fill polygon from a flat list x0, y0, x1, y1, ...; a trailing odd
// value is ignored.
Region PolygonRegion(const RasterContext& context, std::span<const int32_t> coordinates);
Region PolygonRegion(const RasterContext& context, std::initializer_list<int32_t> coordinates);
// The same polygon cut to clip, at the cost of the rows inside clip only.
Region PolygonRegion(const RasterContext& context, std::span<const int32_t> coordinates, const Rect& clip);

// The length of (x, y) without overflow, scaled by the larger magnitude.
long double ScaledHypot(long double x, long double y);
// The smallest whole number not below value; outside the 32-bit range the result
// saturates, and NaN gives 0.
int32_t SaturatingCeil(long double value);
// Sine and cosine of one angle in radians, in extended precision.
std::pair<long double, long double> SinCos(long double angle);

// Copies the whole W x H Picture onto the Display through region, the clip
// step every region effect ends with. Without a region nothing is copied:
// selecting no clip would leave the whole Display open to the Picture. The
// clip belongs to a surface made for the copy, so it goes with it; taken by
// value, a region built for the copy moves into it instead of being copied.
void CopyThroughRegion(FrameContext& context, Bitmap& Display, const Bitmap& Picture, int32_t W, int32_t H,
                       std::optional<Region> region);

// While a collector is set in a context, CopyThroughRegion with that context
// copies nothing and unites each region it is given into the collector
// instead. Frames that only ever copy the one Picture through regions thus
// reveal, together, exactly the union: a run of them can be replayed
// without touching a pixel and copied once at the end. The collector sets
// itself in the context it is made with and puts back what was set before
// when it ends.
class RegionCollector {
 public:
  explicit RegionCollector(FrameContext& context);
  ~RegionCollector();
  RegionCollector(const RegionCollector&) = delete;
  RegionCollector& operator=(const RegionCollector&) = delete;

  // Each region is clipped to the W x H picture it was meant for.
  void Add(const Region& region, int32_t W, int32_t H);
  const Region& Collected() const { return collected_; }

 private:
  FrameContext& context_;
  RegionCollector* previous_;
  Region collected_;
};

}  // namespace orvanta
