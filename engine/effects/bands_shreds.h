// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "engine/effect.h"
#include "engine/on_demand_form.h"
#include "engine/region_toolkit.h"
#include "platform/region.h"

// Bars, criss-cross, uneven shreds and speckles.
//
// Every member reveals the Picture through one region made of many
// rectangles. Three generators turn a frame's extents into the rectangle
// list: h_extent drives the row pattern (rows across the picture, advancing along
// x), v_extent the column pattern (columns advancing along y); h_kind and v_kind
// pick each pattern's kind, 0 switching it off. Rectangles may be empty,
// inverted or reach outside the picture; they add nothing there. W and H are
// picture sizes; an extent may be anything from -W (-H) up to the largest
// 32-bit value.

namespace orvanta {

// The rectangles of each pattern, added to list in the order the pattern
// defines: rows first, top to bottom, then columns, left to right. The shred
// and speckle patterns draw from the context's generator in that same order
// and never seed it; the bars draw nothing.
void AddBarsRectangles(FrameContext& context, TComplexRegion& list, int32_t h_extent, int32_t v_extent, int32_t W,
                       int32_t H, int32_t h_kind, int32_t v_kind);
void AddShredRectangles(FrameContext& context, TComplexRegion& list, int32_t h_extent, int32_t v_extent, int32_t W,
                        int32_t H, int32_t h_kind, int32_t v_kind);
void AddSpeckleRectangles(FrameContext& context, TComplexRegion& list, int32_t h_extent, int32_t v_extent, int32_t W,
                          int32_t H, int32_t h_kind, int32_t v_kind);

// The same patterns as one region each, built with a single platform call.
std::optional<Region> BarsRegion(FrameContext& context, int32_t h_extent, int32_t v_extent, int32_t W, int32_t H,
                                 int32_t h_kind, int32_t v_kind);
std::optional<Region> ShredRegion(FrameContext& context, int32_t h_extent, int32_t v_extent, int32_t W, int32_t H,
                                  int32_t h_kind, int32_t v_kind);
std::optional<Region> SpeckleRegion(FrameContext& context, int32_t h_extent, int32_t v_extent, int32_t W, int32_t H,
                                    int32_t h_kind, int32_t v_kind);

using PatternGenerator = std::optional<Region> (*)(FrameContext& context, int32_t h_extent, int32_t v_extent, int32_t W,
                                                   int32_t H, int32_t h_kind, int32_t v_kind);

// What a member passes as an extent: 0, PartW (PartH), or twice it (the bars
// that fill the even bands in the first half of a run and the odd ones in the
// second).
enum class Extent : uint8_t { Zero, Part, Twice };

// The extent a member passes for a revealed size. Twice a size beyond 2^30,
// which only a run with an enormous step reaches, stays at the largest
// 32-bit value: the bars are then complete either way.
int32_t MemberExtent(Extent extent, int32_t revealed);

// One member: a generator call with PartW and PartH scaled as the member
// says, then the clipped copy.
template <PatternGenerator Generator, Extent Horizontal, int32_t h_kind, Extent Vertical, int32_t v_kind>
void PatternMember(ORVANTA_EFFECT_PARAMS) {
  CopyThroughRegion(
      context, Display, Picture, W, H,
      Generator(context, MemberExtent(Horizontal, PartW), MemberExtent(Vertical, PartH), W, H, h_kind, v_kind));
}

// Frame k of a pattern member on demand: the Picture copied once through the
// union of the regions of frames 0 to k, built from a few frames' patterns
// for the bars, from each strip's longest length for the shreds and from the
// cells beyond the last front for the speckles.
struct MemberExtents {
  Extent horizontal, vertical;
  // The extents frame `index` passes.
  std::pair<int32_t, int32_t> Of(const OnDemandFrame& frame, int32_t index) const;
};
void PatternUnionOnDemand(const OnDemandFrame& frame, PatternGenerator generator, const MemberExtents& extents,
                          int32_t h_kind, int32_t v_kind);

template <PatternGenerator Generator, Extent Horizontal, int32_t h_kind, Extent Vertical, int32_t v_kind>
inline constexpr OnDemandForm PatternUnion{
    OnDemandMethod::Collect, [](const OnDemandFrame& frame) {
      PatternUnionOnDemand(frame, Generator, {Horizontal, Vertical}, h_kind, v_kind);
    }};

// Criss-cross from bottom left and top right (99): reveals only where both
// the kinds (1, 1) and the kinds (2, 2) bars reveal.
void CrissCrossBottomLeftTopRight(ORVANTA_EFFECT_PARAMS);

}  // namespace orvanta
