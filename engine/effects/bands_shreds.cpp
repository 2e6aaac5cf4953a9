// SPDX-License-Identifier: MIT
#include "engine/effects/bands_shreds.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/random.h"

namespace orvanta {
namespace {

// The row pattern lays its rectangles along x, in rows stacked down the
// picture; the column pattern is the same with the axes exchanged. Each
// pattern is written once, in terms of "along" (where its extent grows,
// from the near edge, left or top, to the far edge) and "across" (where its
// bands sit).
enum class Axis : uint8_t { Rows, Columns };

struct Pattern {
  Axis axis;
  int32_t extent;  // h_extent for rows, v_extent for columns
  int32_t length;  // the picture's size along: W for rows, H for columns
  int32_t across;  // the picture's size across: H for rows, W for columns
  int32_t kind;
};

// Shreds and speckles reach at most a tenth of the picture beyond the
// extent, so an extent further before the near edge reveals nothing, like
// any lower one, whose edges would overflow 32 bits. A run with a negative
// step gives such extents.
int32_t LowestExtent(int32_t extent, int32_t length) { return std::max(extent, -(length / 10) - 1); }

Pattern RowPattern(int32_t h_extent, int32_t W, int32_t H, int32_t h_kind) {
  return {Axis::Rows, LowestExtent(h_extent, W), W, H, h_kind};
}

Pattern ColumnPattern(int32_t v_extent, int32_t W, int32_t H, int32_t v_kind) {
  return {Axis::Columns, LowestExtent(v_extent, H), H, W, v_kind};
}

// The rectangle covering along_start to along_end along the pattern and
// across_start to across_end across it.
void AddSpan(TComplexRegion& list, const Pattern& pattern, int32_t along_start, int32_t along_end, int32_t across_start,
             int32_t across_end) {
  if (pattern.axis == Axis::Rows) {
    list.AddRect(along_start, across_start, along_end, across_end);
  } else {
    list.AddRect(across_start, along_start, across_end, along_end);
  }
}

// Until the extent passes the picture it grows the even bands; after that
// the even bands stay whole and the extent beyond the picture grows the odd
// bands, from the far side for kinds 1 and 4 and from the near side for 2
// and 5. Kind 3 grows the odd bands from the near side and the even ones from
// the far side at once, and has no second half. Kind 0 (and any kind above
// 5) only keeps the even bands whole once the extent has passed the picture.
void AddBars(TComplexRegion& list, const Pattern& pattern, int32_t band) {
  const int32_t extent = pattern.extent;
  const int32_t length = pattern.length;
  if (extent <= length) {
    for (int32_t even = 0; even < pattern.across + band; even += 2 * band) {
      switch (pattern.kind) {
        case 1:
        case 5: AddSpan(list, pattern, length - extent, length, even, even + band); break;
        case 2:
        case 4: AddSpan(list, pattern, 0, extent, even, even + band); break;
        case 3:
          // Rows list the odd band first, columns the even one.
          if (pattern.axis == Axis::Columns) AddSpan(list, pattern, length - extent, length, even, even + band);
          AddSpan(list, pattern, 0, extent, even + band, even + 2 * band);
          if (pattern.axis == Axis::Rows) AddSpan(list, pattern, length - extent, length, even, even + band);
          break;
        default: break;
      }
    }
    return;
  }
  for (int32_t odd = band; odd < pattern.across + band; odd += 2 * band) {
    switch (pattern.kind) {
      case 1:
      case 4: AddSpan(list, pattern, 2 * length - extent, length, odd, odd + band); break;
      case 2:
      case 5: AddSpan(list, pattern, 0, extent - length, odd, odd + band); break;
      default: break;
    }
    AddSpan(list, pattern, 0, length, odd - band, odd);
  }
}

// Strips of band pixels, one every band pixels, each made thicker by the
// remainder of the picture's size across, so that the last one reaches the
// far edge. Each strip's length is the extent give or take a tenth of the picture, drawn
// anew for every strip until the extent reaches the picture.
void AddShreds(FrameContext& context, TComplexRegion& list, const Pattern& pattern, int32_t band) {
  if (pattern.kind == 0) return;
  const int32_t jitter = pattern.extent < pattern.length ? pattern.length / 10 : 0;
  const int32_t thickness = band + pattern.across % band;
  const int32_t length = pattern.length;
  const int32_t middle = length / 2;
  RandomDraws draws(context);
  for (int32_t start = 0; start < pattern.across; start += band) {
    const int32_t strip = draws.Int(2 * jitter) - jitter + pattern.extent;
    const int32_t end = start + thickness;
    const int32_t half = strip / 2;
    switch (pattern.kind) {
      case 1: AddSpan(list, pattern, length - strip, length, start, end); break;
      case 2: AddSpan(list, pattern, 0, strip, start, end); break;
      case 3:
        AddSpan(list, pattern, middle - half, middle, start, end);
        AddSpan(list, pattern, middle, middle + half, start, end);
        break;
      default:
        AddSpan(list, pattern, length - half, length, start, end);
        AddSpan(list, pattern, 0, half, start, end);
        break;
    }
  }
}

// A solid front from the edge to the extent, then a fringe a tenth of the
// picture deep of square cells whose chance falls with the distance from the
// front: 2 / i for the nearer three quarters, 1 / i beyond. Bands of cell
// thickness sit every half cell, so they overlap. Cells are drawn from the
// farthest to the nearest.
void AddSpeckles(FrameContext& context, TComplexRegion& list, const Pattern& pattern) {
  if (pattern.kind == 0) return;
  const int32_t depth = pattern.extent < pattern.length ? pattern.length / 10 : 0;
  const int32_t cell = std::max(depth / 20, 2);
  const int32_t step = cell / 2;
  const int32_t cells = depth / cell;
  const int32_t dense = 3 * depth / (4 * cell);
  const bool from_far_edge = pattern.kind == 1;
  const int32_t front = from_far_edge ? pattern.length - pattern.extent : pattern.extent;
  RandomDraws draws(context);
  for (int32_t start = 0; start < pattern.across; start += step) {
    const int32_t end = start + cell;
    if (from_far_edge) {
      AddSpan(list, pattern, front, pattern.length, start, end);
    } else {
      AddSpan(list, pattern, 0, front, start, end);
    }
    for (int32_t distance = cells; distance >= 1; --distance) {
      const int32_t draw = draws.Int(distance);
      if (distance <= dense ? draw > 1 : draw != 0) continue;
      if (from_far_edge) {
        const int32_t cell_start = front - distance * cell;
        AddSpan(list, pattern, cell_start, cell_start + cell, start, end);
      } else {
        AddSpan(list, pattern, front + (distance - 1) * cell, front + distance * cell, start, end);
      }
    }
  }
}

using PatternRectangles = void (*)(FrameContext& context, TComplexRegion& list, int32_t h_extent, int32_t v_extent,
                                   int32_t W, int32_t H, int32_t h_kind, int32_t v_kind);

// One builder per region, freed when it goes out of scope, also when adding
// throws.
std::optional<Region> RegionOf(FrameContext& context, PatternRectangles add, int32_t h_extent, int32_t v_extent,
                               int32_t W, int32_t H, int32_t h_kind, int32_t v_kind) {
  TComplexRegion list;
  add(context, list, h_extent, v_extent, W, H, h_kind, v_kind);
  return list.CreateRegion(context);
}

}  // namespace

void AddBarsRectangles(FrameContext&, TComplexRegion& list, int32_t h_extent, int32_t v_extent, int32_t W, int32_t H,
                       int32_t h_kind, int32_t v_kind) {
  const int32_t band = std::min(W, H) / 50 + 1;
  AddBars(list, RowPattern(h_extent, W, H, h_kind), band);
  AddBars(list, ColumnPattern(v_extent, W, H, v_kind), band);
}

void AddShredRectangles(FrameContext& context, TComplexRegion& list, int32_t h_extent, int32_t v_extent, int32_t W,
                        int32_t H, int32_t h_kind, int32_t v_kind) {
  const int32_t band = std::min(W, H) / 200 + 1;
  AddShreds(context, list, RowPattern(h_extent, W, H, h_kind), band);
  AddShreds(context, list, ColumnPattern(v_extent, W, H, v_kind), band);
}

void AddSpeckleRectangles(FrameContext& context, TComplexRegion& list, int32_t h_extent, int32_t v_extent, int32_t W,
                          int32_t H, int32_t h_kind, int32_t v_kind) {
  AddSpeckles(context, list, RowPattern(h_extent, W, H, h_kind));
  AddSpeckles(context, list, ColumnPattern(v_extent, W, H, v_kind));
}

std::optional<Region> BarsRegion(FrameContext& context, int32_t h_extent, int32_t v_extent, int32_t W, int32_t H,
                                 int32_t h_kind, int32_t v_kind) {
  return RegionOf(context, &AddBarsRectangles, h_extent, v_extent, W, H, h_kind, v_kind);
}

std::optional<Region> ShredRegion(FrameContext& context, int32_t h_extent, int32_t v_extent, int32_t W, int32_t H,
                                  int32_t h_kind, int32_t v_kind) {
  return RegionOf(context, &AddShredRectangles, h_extent, v_extent, W, H, h_kind, v_kind);
}

std::optional<Region> SpeckleRegion(FrameContext& context, int32_t h_extent, int32_t v_extent, int32_t W, int32_t H,
                                    int32_t h_kind, int32_t v_kind) {
  return RegionOf(context, &AddSpeckleRectangles, h_extent, v_extent, W, H, h_kind, v_kind);
}

int32_t MemberExtent(Extent extent, int32_t revealed) {
  switch (extent) {
    case Extent::Zero: return 0;
    case Extent::Part: return revealed;
    case Extent::Twice:
      // Held at both ends: a doubled negative size must stay negative.
      return static_cast<int32_t>(std::clamp<int64_t>(int64_t{2} * revealed, std::numeric_limits<int32_t>::min(),
                                                      std::numeric_limits<int32_t>::max()));
  }
  return 0;
}

void CrissCrossBottomLeftTopRight(ORVANTA_EFFECT_PARAMS) {
  const int32_t h_extent = MemberExtent(Extent::Twice, PartW);
  const int32_t v_extent = MemberExtent(Extent::Twice, PartH);
  std::optional<Region> region = BarsRegion(context, h_extent, v_extent, W, H, 1, 1);
  {
    const std::optional<Region> second = BarsRegion(context, h_extent, v_extent, W, H, 2, 2);
    if (region && second) {
      CombineRgn(*region, *region, *second, RegionOp::And);
    } else {
      region.reset();  // an intersection with nothing reveals nothing
    }
  }
  CopyThroughRegion(context, Display, Picture, W, H, std::move(region));
}

}  // namespace orvanta
