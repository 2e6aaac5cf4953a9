// SPDX-License-Identifier: MIT
#pragma once

// Which picture the element shows at a moment of the stream, and which frame
// of the transition's plan when it shows the transition.

#include <cstdint>

#include <gst/gst.h>

namespace orvanta::gst {

enum class Showing { Leaving, Entering, Between };

struct FrameChoice {
  Showing showing;
  int32_t index;  // the plan's frame, while Between
};

// The frames of the plan a transition of `duration` draws at `rate_n` /
// `rate_d` frames per second: one per output frame of the transition and one
// for its end, round(duration x rate) + 1, held to the library's 2 to 10000.
// A rate of 0 counts as 25 frames per second.
int32_t PlanFrames(GstClockTime duration, gint rate_n, gint rate_d);

// Before `offset` the leaving picture, from `offset` + `duration` on the
// entering one, and in between frame round((t - offset) x (frames - 1) /
// duration) of a plan of `plan_frames`, which is frame (t - offset) x rate
// when the duration is a whole number of output frames.
FrameChoice ChooseByTime(GstClockTime stream_time, GstClockTime offset, GstClockTime duration, int32_t plan_frames);

}  // namespace orvanta::gst
