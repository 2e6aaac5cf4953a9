// SPDX-License-Identifier: MIT
#pragma once

// When each pixel of a luma effect's run first shows the new picture: the
// whole of what a luma wipe knows about the effect, found without comparing
// frames. Effects that only copy the Picture through regions give their
// regions up without touching a pixel (RegionCollector), and each frame's
// new pixels are the part of its region that the frames before it had not
// covered. The others draw a Picture whose every pixel carries the frame's
// number, so that what the Display shows after a frame names the frame that
// wrote it.

#include <cstdint>
#include <vector>

#include "engine/catalogue.h"
#include "engine/frame_context.h"
#include "engine/frame_plan.h"

namespace orvanta {

// A pixel the run never shows new.
inline constexpr uint16_t kNeverNew = 0xFFFF;

// What a run's reveals depend on besides the effect: its size, plan and
// seeds. Two equal runs reveal every pixel at the same frame.
struct RevealRun {
  int32_t W = 0, H = 0;
  FramePlan plan = FramePlan::Steps(4);
  uint32_t seed = 0;
  uint32_t pattern_seed = kDefaultPatternSeed;
  friend bool operator==(const RevealRun&, const RevealRun&) = default;
};

// Per pixel, top row first, the first frame of the run that shows the new
// picture there, or kNeverNew. For the effects a luma wipe describes
// (EffectInfo::luma); the row threads of `context` share the pixel work,
// and nothing else of it is read or changed. An error the effect raises in
// a frame is thrown on as a std::runtime_error worded as EffectFailure
// words it: a map with a frame missing would describe another effect.
std::vector<uint16_t> FirstNewFrames(RasterContext& context, const EffectInfo& effect, const RevealRun& run);

}  // namespace orvanta
