#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/catalogue.h"
#include "engine/frame_plan.h"
#include "engine/on_demand_form.h"
#include "platform/bitmap.h"
#include "platform/geometry.h"

namespace orvanta {

// Called after each frame of an in-order run with the frame's index, the
// Display holding it and the error its procedure raised, if any; returning
// false ends the run there.
using AfterFrame = std::function<bool(int32_t index, const Bitmap& display, const std::optional<std::string>& failure)>;

// An AfterFrame that lets the run go on to its end.
inline bool ToTheEnd(int32_t, const Bitmap&, const std::optional<std::string>&) { return true; }

// Draws the plan's frames in order into `display`, which holds the run's
// starting picture, on this thread: the run the test bench's component
// draws, with no pause and no wiring. The generator state is this call's
// own, as for frames on demand.
void DrawFramesInOrder(const EffectInfo& effect, const FramePlan& plan, const RunStart& start, Bitmap& display,
                       const Bitmap& picture, const AfterFrame& after_frame);

// Turns `display`, which holds the run's starting picture, into frame
// `index` of the plan: bit for bit what an in-order run of the effect over
// that Display and `picture` (carrying the run's handle) shows after that
// frame. Both bitmaps have the effect's pixel format and one size. The
// generator state is this call's own, so calls on several threads at once
// neither disturb nor wait for each other. A frame whose procedure raises
// an error ends that frame only, as in a run; the message of the last such
// error is returned.
std::optional<std::string> DrawFrameOnDemand(const EffectInfo& effect, const FramePlan& plan, const RunStart& start,
                                             int32_t index, Bitmap& display, const Bitmap& picture);

}  // namespace orvanta
