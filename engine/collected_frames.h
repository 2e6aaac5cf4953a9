// SPDX-License-Identifier: MIT
#pragma once

// Frames on demand of effects that only copy the Picture through a region,
// where no rule tells the union of the regions of frames 0 to k from a few
// of them: the regions themselves, collected without touching a pixel.

#include "engine/on_demand_form.h"

namespace orvanta {

// Runs the procedure for frames 0 to k with its copies gathered into one
// region instead of drawn (RegionCollector), then copies the Picture once
// through their union.
void CollectFramesOnDemand(const OnDemandFrame& frame);

inline constexpr OnDemandForm CollectedFrames{OnDemandMethod::Collect, &CollectFramesOnDemand};

}  // namespace orvanta
