// SPDX-License-Identifier: MIT
#pragma once

// Which picture the element shows at a moment of the stream, and the
// transition's position when it shows the transition.

#include <cstdint>

#include <gst/gst.h>

namespace orvanta::gst {

enum class Showing { Leaving, Entering, Between };

struct FrameChoice {
  Showing showing;
  double position;  // from 0 (the leaving picture) to 1 (the entering one), while Between
};

// The frames of the plan a transition of `duration` draws at `rate_n` /
// `rate_d` frames per second: one per output frame of the transition and one
// for its end, round(duration x rate) + 1, held to the library's 2 to 10000,
// so that the output frames fall on its positions k / (frames - 1).
// A rate of 0 counts as 25 frames per second.
int32_t PlanFrames(GstClockTime duration, gint rate_n, gint rate_d);

// Before `offset` the leaving picture, from `offset` + `duration` on the
// entering one, and in between the position (t - offset) / duration, which
// the library's time mapping shows (the leaving picture itself at 0).
FrameChoice ChooseByTime(GstClockTime stream_time, GstClockTime offset, GstClockTime duration);

}  // namespace orvanta::gst
