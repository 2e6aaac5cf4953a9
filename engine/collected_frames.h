// SPDX-License-Identifier: MIT
#pragma once

// Frames on demand of effects that only copy the Picture through a region,
// where no rule tells the union of the regions of frames 0 to k from a few
// of them (shapes that turn as they grow, grids of shapes whose corners
// the rounding moves): the regions themselves, collected without touching a
// pixel, kept as the frame at which each pixel turns new in the context's
// reveal history (reveal_history.h).

#include "engine/on_demand_form.h"

namespace orvanta {

// Collects the regions of the frames up to k that the context's history
// does not hold yet, frame by frame with the procedure's copies gathered
// instead of drawn (RegionCollector), then copies the Picture once wherever
// a pixel turned new by frame k.
void CollectFramesOnDemand(const OnDemandFrame& frame);

inline constexpr OnDemandForm CollectedFrames{OnDemandMethod::Collect, &CollectFramesOnDemand};

}  // namespace orvanta
