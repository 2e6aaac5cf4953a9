// SPDX-License-Identifier: MIT
#include "engine/luma.h"

#include <optional>

#include "engine/catalogue.h"
#include "engine/first_new_frames.h"
#include "engine/frame_plan.h"
#include "platform/raster_context.h"

namespace orvanta {

// Runs an effect along a linear plan and scales the first frame that shows the new picture at each
// pixel to a 16-bit grey value.
bool EffectHasLuma(int32_t number) {
  const std::optional<EffectInfo> info = LookupEffect(number);
  return info && info->luma == Luma::Wipe;
}

uint16_t LumaOfFrame(int32_t frame, int32_t frames) {
  const int64_t last = frames - 1;
  // Adding last, half the divisor, rounds to nearest: frame 1 of 5 gives 131074 / 8 = 16384. Needs
  // frames of 2 or more, else the divisor is 0.
  return static_cast<uint16_t>((int64_t{2} * kLumaWhite * frame + last) / (2 * last));
}

std::vector<uint16_t> LumaOfFirstFrames(std::span<const uint16_t> first, int32_t frames) {
  std::vector<uint16_t> values(first.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    // kNeverNew is a marker, not a frame number, so it must not be scaled.
    values[i] = first[i] == kNeverNew ? kLumaWhite : LumaOfFrame(first[i], frames);
  }
  return values;
}

std::vector<uint16_t> LumaWipe(int32_t number, int32_t W, int32_t H, int32_t frames, uint32_t seed,
                               uint32_t pattern_seed) {
  RasterContext context;
  const RevealRun run{W, H, FramePlan::Eased(frames, Easing::Linear), seed, pattern_seed};
  // The look-up is dereferenced unchecked, so number must be in the catalogue.
  return LumaOfFirstFrames(FirstNewFrames(context, *LookupEffect(number), run), frames);
}

}  // namespace orvanta
