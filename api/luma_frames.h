// SPDX-License-Identifier: MIT
#pragma once

// The luma path of the library's frames: which options take it, the map
// they mix by and the settings of a frame, shared by frames on demand,
// runs and the luma API.

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/luma_frame.h"
#include "engine/luma_maps.h"
#include "orvanta/result.hpp"
#include "orvanta/transition.hpp"

namespace orvanta::api {

// A wipe picture, or a luma effect with softness, smooth edges or the
// wipe inverted. The other effects, and the luma effects without any of
// those, draw their own frames.
bool TakesLumaPath(const Options& options);

// The refusal of a softness outside 0 to 1 and of a wipe picture the
// library cannot read, or nothing.
std::optional<Outcome> CheckLumaOptions(const Options& options);

// How the map's times are read: on the plan's own frames (frame k of N at
// time k / (N - 1), as DrawFrame and runs draw them), or on a timeline,
// spread over the whole transition (DrawAt).
enum class LumaTime { Plan, Timeline };

// The map frames with the options at W x H mix by: the wipe picture fitted
// to the frame, or the effect's map, kept in `maps`.
std::shared_ptr<const LumaMap> LumaMapFor(RasterContext& context, LumaMaps& maps, const Options& options, int32_t W,
                                          int32_t H, LumaTime time);

// The settings of the frame at `position`: the options' softness, and their
// invert, turned round once more when reversed (a luma wipe played
// backwards is its inverse played forwards).
LumaSettings LumaSettingsAt(const Options& options, double position);

}  // namespace orvanta::api
