// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "engine/effect.h"
#include "engine/on_demand_form.h"
#include "engine/region_toolkit.h"

// Random squares, blinds, uneven blinds, rectangular shred and rectangle patterns.
//
// Each member lays a list of rectangles on a regular grid for the frame,
// turns it into one region and copies the Picture through it.

namespace orvanta {

// Vertical strips stand side by side along x; horizontal ones are stacked
// along y.
enum class StripAxis : uint8_t { Vertical, Horizontal };
// Where uneven blinds start counting their pitch: the left or top edge, or
// the right or bottom one.
enum class StartEdge : uint8_t { Near, Far };

struct StripLayout {
  StripAxis axis = StripAxis::Vertical;
  StartEdge start = StartEdge::Near;
};

inline constexpr StripLayout kVerticalFromLeft{StripAxis::Vertical, StartEdge::Near};
inline constexpr StripLayout kVerticalFromRight{StripAxis::Vertical, StartEdge::Far};
inline constexpr StripLayout kHorizontalFromTop{StripAxis::Horizontal, StartEdge::Near};
inline constexpr StripLayout kHorizontalFromBottom{StripAxis::Horizontal, StartEdge::Far};

// Each layout adds one frame's rectangles to list, in the order the effects
// rely on, from the frame's arguments; it reads only the parts of the layout
// and of the frame that it needs, and only random squares draw from the
// context's generator.
using LayoutRectangles = void (*)(FrameContext& context, TComplexRegion& list, StripLayout layout, int32_t W, int32_t H,
                                  int32_t PartW, int32_t PartH, int32_t Progress);

// Cells 2S wide (S = min(W, H) / 50 + 1), column by column from the left and
// each column from the top; one RandomInt(100) per cell, the cell added when
// the draw is below Progress. The caller seeds the generator.
void AddRandomSquares(FrameContext& context, TComplexRegion& list, StripLayout layout, int32_t W, int32_t H,
                      int32_t PartW, int32_t PartH, int32_t Progress);
// Strips of the layout's axis centred on a pitch of a fortieth of the
// picture, reaching Progress percent of the pitch either side of the centre.
void AddBlinds(FrameContext& context, TComplexRegion& list, StripLayout layout, int32_t W, int32_t H, int32_t PartW,
               int32_t PartH, int32_t Progress);
// Squares centred on a grid of a tenth of the shorter side, growing like the
// blinds.
void AddRectangularShred(FrameContext& context, TComplexRegion& list, StripLayout layout, int32_t W, int32_t H,
                         int32_t PartW, int32_t PartH, int32_t Progress);
// Strips at a pitch of PartW (vertical) or PartH (horizontal) counted from
// the layout's edge, each Progress percent of the pitch wide; nothing while
// the pitch is 0.
void AddUnevenBlinds(FrameContext& context, TComplexRegion& list, StripLayout layout, int32_t W, int32_t H,
                     int32_t PartW, int32_t PartH, int32_t Progress);
// Bands at right angles to the blinds at a pitch of 3R, R being a twentieth
// of the picture across them, followed by the layout's uneven blinds;
// nothing while the blinds' pitch or R is 0.
void AddBandsAndBlinds(FrameContext& context, TComplexRegion& list, StripLayout layout, int32_t W, int32_t H,
                       int32_t PartW, int32_t PartH, int32_t Progress);

// One member: the frame's rectangles of one layout, then the clipped copy.
// A frame that adds no rectangle draws nothing.
template <LayoutRectangles Add, StripLayout Layout>
void RectangleListMember(ORVANTA_EFFECT_PARAMS) {
  TComplexRegion list;
  Add(context, list, Layout, W, H, PartW, PartH, Progress);
  CopyThroughRegion(context, Display, Picture, W, H, list.CreateRegion(context));
}

// Frame k on demand of a member whose rectangles each span the whole picture
// one way, as the uneven blinds and their bands do: frames 0 to k together
// reveal the columns some frame's strips covered, and the rows. Frame by
// frame from frame k back, whose strips are the widest, the lines not
// covered yet are taken out, and they soon run out.
void StripUnionOnDemand(const OnDemandFrame& frame, LayoutRectangles add, StripLayout layout);

template <LayoutRectangles Add, StripLayout Layout>
inline constexpr OnDemandForm StripUnion{OnDemandMethod::Collect,
                                         [](const OnDemandFrame& frame) { StripUnionOnDemand(frame, Add, Layout); }};

// Random squares appear (128): seeds the generator with the pattern seed
// (the Picture's handle in the test bench), so every frame of a run gives
// each cell the same draw, and puts the previous state back.
void RandomSquaresAppear(ORVANTA_EFFECT_PARAMS);

}  // namespace orvanta
