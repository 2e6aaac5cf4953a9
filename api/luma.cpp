// SPDX-License-Identifier: MIT
#include "orvanta/luma.hpp"

#include <new>
#include <string>

#include "api/luma_frames.h"
#include "api/run_options.h"
#include "engine/catalogue.h"
#include "engine/first_new_frames.h"
#include "engine/frame_plan.h"
#include "engine/luma.h"
#include "engine/luma_frame.h"
#include "engine/luma_map.h"

namespace orvanta::api {
namespace {

// Each pixel of a wipe costs a run of two pictures, a display and a frame
// number: the renderer's limit for the same reason.
constexpr int32_t kLargestLumaSide = 8192;

// Returns the refusal, or nothing when the effect can be described at this size. Both public
// functions call it before any other work, which is why LumaWipe may dereference its own
// LookupEffect without testing it.
std::optional<Outcome> CheckWipe(int32_t effect, int32_t width, int32_t height) {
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
  return std::nullopt;
}

// Memory runs out in a map of a large picture, or one with smooth edges,
// which draws the run at four times the size; an effect may fail in a
// frame of the run.
template <typename Make>
Result<std::vector<uint16_t>> Guarded(int32_t width, int32_t height, Make&& make) {
  // The work comes in as a callable so that both public functions turn the same two exceptions
  // into a failed Result. Any other exception passes on to the caller.
  try {
    return make();
  } catch (const std::bad_alloc&) {
    return Outcome{Status::OutOfMemory,
                   "not enough memory for a " + std::to_string(width) + " x " + std::to_string(height) + " luma wipe"};
  } catch (const std::runtime_error& failure) {
    return Outcome{Status::EffectFailed, failure.what()};
  }
}

}  // namespace

Result<std::vector<uint16_t>> LumaWipe(int32_t effect, int32_t width, int32_t height, const LumaOptions& options) {
  if (std::optional<Outcome> refusal = CheckWipe(effect, width, height)) return *refusal;
  if (options.frames < kFewestPlannedFrames || options.frames > kMostPlannedFrames) {
    return Outcome{Status::FramesOutOfRange, "frames must be from 2 to 10000, not " + std::to_string(options.frames)};
  }
  // Only the softness goes into a fresh Options, so that CheckLumaOptions applies the same 0 to 1
  // rule here as to drawn frames.
  Options checked;
  checked.softness = options.softness;
  if (std::optional<Outcome> refusal = CheckLumaOptions(checked)) return *refusal;
  return Guarded(width, height, [&] {
    RasterContext context;
    const RevealRun run{width, height, FramePlan::Eased(options.frames, ::orvanta::Easing::Linear), options.seed,
                        options.pattern_seed};
    const LumaMap map = EffectLumaMap(context, *LookupEffect(effect), run, options.smooth);
    // Softness and inversion work on the finished map, so the run is drawn without either.
    return SoftenedLuma(map, options.softness, options.invert);
  });
}

Result<std::vector<uint16_t>> LumaMapOf(int32_t effect, int32_t width, int32_t height, const Options& options) {
  if (std::optional<Outcome> refusal = CheckWipe(effect, width, height)) return *refusal;
  Options of_effect = options;
  of_effect.effect = effect;
  // Without a picture LumaMapFor takes its effect branch. Left in, the caller's picture would be
  // fitted and returned in place of the effect's wipe.
  of_effect.luma = nullptr;
  if (std::optional<Outcome> refusal = CheckOptions(of_effect)) return *refusal;
  return Guarded(width, height, [&] {
    RasterContext context;
    LumaMaps maps;
    const auto map = LumaMapFor(context, maps, of_effect, width, height, LumaTime::Timeline);
    // The softness passed is 0 whatever the options say, so the caller's softness is not written
    // into the levels. The invert comes from LumaSettingsAt because reverse flips it: with invert
    // and reverse both on, the map is read uninverted.
    return SoftenedLuma(*map, 0, LumaSettingsAt(of_effect, 0).invert);
  });
}

}  // namespace orvanta::api
