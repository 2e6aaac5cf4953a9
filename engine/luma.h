// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace orvanta {

// Whether an effect is described whole by a luma wipe: one greyscale
// picture giving the time at which each pixel turns (the luma of its
// catalogue row). False outside 1 to 176.
bool EffectHasLuma(int32_t number);

inline constexpr uint16_t kLumaWhite = 65535;

// The luma wipe of a luma effect for a W x H run along the linear plan of
// `frames` frames (the renderer's --frames), with the shared generator
// seeded with `seed` and the pattern seed `pattern_seed`: W * H values, top
// row first, round(65535 * i / (frames - 1)) where i is the first frame
// that shows the new picture at that pixel. A pixel the run leaves showing
// the old picture at its end (some effects miss a line or a corner at some
// sizes) gets 65535, so that a wipe always ends on the new picture.
std::vector<uint16_t> LumaWipe(int32_t number, int32_t W, int32_t H, int32_t frames, uint32_t seed,
                               uint32_t pattern_seed);

// The value of frame i of `frames`: round(65535 * i / (frames - 1)).
uint16_t LumaOfFrame(int32_t frame, int32_t frames);

// The values of the first frames of a run of `frames` frames
// (first_new_frames.h), kNeverNew as 65535.
std::vector<uint16_t> LumaOfFirstFrames(std::span<const uint16_t> first, int32_t frames);

}  // namespace orvanta
