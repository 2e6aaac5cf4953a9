// SPDX-License-Identifier: MIT
#include "frame_choice.h"

#include <algorithm>

namespace orvanta::gst {
namespace {

// The library's plans have 2 to 10000 frames.
constexpr guint64 kFewestFrames = 2;
constexpr guint64 kMostFrames = 10000;

}  // namespace

int32_t PlanFrames(GstClockTime duration, gint rate_n, gint rate_d) {
  if (rate_n <= 0 || rate_d <= 0) {
    rate_n = 25;
    rate_d = 1;
  }
  // One second at 25/1 gives 25 steps, hence 26 frames.
  const guint64 steps =
      gst_util_uint64_scale_round(duration, static_cast<guint64>(rate_n), static_cast<guint64>(rate_d) * GST_SECOND);
  // The clamp comes before the + 1 and the cast, so even a saturated step count cannot wrap: it
  // becomes 9999, then 10000.
  return static_cast<int32_t>(std::clamp(steps, kFewestFrames - 1, kMostFrames - 1) + 1);
}

FrameChoice ChooseByTime(GstClockTime stream_time, GstClockTime offset, GstClockTime duration) {
  if (stream_time < offset) return {Showing::Leaving, 0};
  const GstClockTime elapsed = stream_time - offset;
  // A duration of 0 always ends here, so the division below never divides by zero.
  if (elapsed >= duration) return {Showing::Entering, 1};
  return {Showing::Between, static_cast<double>(elapsed) / static_cast<double>(duration)};
}

}  // namespace orvanta::gst
