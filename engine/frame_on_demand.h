// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/catalogue.h"
#include "engine/frame_context.h"
#include "engine/frame_plan.h"
#include "engine/on_demand_form.h"
#include "platform/bitmap.h"
#include "platform/geometry.h"

namespace orvanta {

// Called after each frame of an in-order run with the frame's index, the
// Display holding it and the error its procedure raised, if any; returning
// false ends the run there.
using AfterFrame = std::function<bool(int32_t index, const Bitmap& display, const std::optional<std::string>& failure)>;

// Draws one frame of `procedure` with the context over `display` and
// `picture`, which have the run's size. An error the procedure raises ends
// that frame only and is returned as its message.
std::optional<std::string> DrawOneFrame(FrameContext& context, TEffectProc procedure, const FrameArguments& arguments,
                                        Bitmap& display, const Bitmap& picture);
// How every interface words a frame whose effect raised an error: "effect 84
// failed in frame 3 of 26: <why>", counting frames from 1.
std::string EffectFailure(int32_t effect, int32_t index, int32_t frame_count, const std::string& why);

// An AfterFrame that lets the run go on to its end.
inline bool ToTheEnd(int32_t, const Bitmap&, const std::optional<std::string>&) { return true; }

// Draws the plan's frames in order into `display`, which holds the run's
// starting picture, on this thread: the run the test bench's component
// draws, with no pause and no wiring. The context's generator and pattern
// seed are set from `start` first; its row threads and scratch memory are
// used as they are. The run ends early, after the frame under way, once
// the context is cancelled.
void DrawFramesInOrder(FrameContext& context, const EffectInfo& effect, const FramePlan& plan, const RunStart& start,
                       Bitmap& display, const Bitmap& picture, const AfterFrame& after_frame);

// Turns `display`, which holds the run's starting picture, into frame
// `index` of the plan: bit for bit what an in-order run of the effect over
// that Display and `picture` shows after that
// frame. Both bitmaps have the effect's pixel format and one size. The
// context is set up from `start` as for DrawFramesInOrder, so calls on
// several threads at once, each with its own context, neither disturb nor
// wait for each other. A frame whose procedure raises an error ends that
// frame only, as in a run; the message of the last such error is returned.
// A cancelled context ends the call before the frame is complete, with a
// message that says so.
std::optional<std::string> DrawFrameOnDemand(FrameContext& context, const EffectInfo& effect, const FramePlan& plan,
                                             const RunStart& start, int32_t index, Bitmap& display,
                                             const Bitmap& picture);

}  // namespace orvanta
