// SPDX-License-Identifier: MIT
#pragma once

// Luma wipes: one greyscale picture that describes a pixel-by-pixel reveal
// whole, for editors that play such pictures between any two clips.

#include <cstdint>
#include <vector>

#include "orvanta/export.h"
#include "orvanta/result.hpp"

namespace orvanta::api {

struct LumaOptions {
  int32_t frames = 256;  // the linear plan the wipe is sampled on, 2 to 10000
  uint32_t seed = 0;     // as Options::seed and Options::pattern_seed
  uint32_t pattern_seed = 0;
};

// The luma wipe of `effect` at width x height: width * height values, top
// row first, round(65535 * i / (frames - 1)) where i is the first frame of
// the plan that shows the new picture at that pixel, and 65535 where the run
// never does (orvanta-cli luma writes the same values). Refusals:
// EffectOutOfRange, InvalidArgument for an effect that moves, stretches or
// blends pixels (EffectDescription::luma is false) and for a side outside 1
// to 8192, FramesOutOfRange.
ORVANTA_API Result<std::vector<uint16_t>> LumaWipe(int32_t effect, int32_t width, int32_t height,
                                                   const LumaOptions& options = {});

}  // namespace orvanta::api
