// SPDX-License-Identifier: MIT
#include "orvanta/luma.hpp"

#include <new>
#include <string>

#include "engine/catalogue.h"
#include "engine/frame_plan.h"
#include "engine/luma.h"

namespace orvanta::api {
namespace {

// Each pixel of a wipe costs a run of two pictures, a display and a frame
// number: the renderer's limit for the same reason.
constexpr int32_t kLargestLumaSide = 8192;

}  // namespace

Result<std::vector<uint16_t>> LumaWipe(int32_t effect, int32_t width, int32_t height, const LumaOptions& options) {
  const std::optional<EffectInfo> info = LookupEffect(effect);
  if (!info) return Outcome{Status::EffectOutOfRange, "effect " + std::to_string(effect) + " is not from 1 to 176"};
  if (!EffectHasLuma(effect)) {
    return Outcome{Status::InvalidArgument, "effect " + std::to_string(effect) + " (" + std::string(info->name) +
                                                ") moves, stretches or blends pixels, so no luma wipe describes it"};
  }
  if (width < 1 || height < 1 || width > kLargestLumaSide || height > kLargestLumaSide) {
    return Outcome{Status::InvalidArgument, "a luma wipe is 1 to 8192 pixels a side, not " + std::to_string(width) +
                                                " x " + std::to_string(height)};
  }
  if (options.frames < kFewestPlannedFrames || options.frames > kMostPlannedFrames) {
    return Outcome{Status::FramesOutOfRange, "frames must be from 2 to 10000, not " + std::to_string(options.frames)};
  }
  try {
    return ::orvanta::LumaWipe(effect, width, height, options.frames, options.seed, options.pattern_seed);
  } catch (const std::bad_alloc&) {
    return Outcome{Status::OutOfMemory,
                   "not enough memory for a " + std::to_string(width) + " x " + std::to_string(height) + " luma wipe"};
  }
}

}  // namespace orvanta::api
