// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/arguments.h"

namespace orvanta::cli::video {

// Sound is mixed as interleaved stereo float samples at one rate, whatever
// the clips carry; the encoders take it from there.
inline constexpr int kSoundRate = 48000;
inline constexpr int kSoundChannels = 2;

// Interleaved stereo samples at kSoundRate.
using Sound = std::vector<float>;

// The whole sound of the file's main audio stream, resampled to the mixing
// format; nothing when the file has no audio stream.
[[nodiscard]] std::optional<Failure> DecodeSound(const std::string& path, std::optional<Sound>& out);

// `total` sample frames: `from` up to `offset`, then a crossfade of `fade`
// frames into `to` (linear gains, as ffmpeg's acrossfade by default), then
// the rest of `to`. A side without sound is silence, and so is the time
// after a side's end.
Sound CrossfadeSound(const Sound* from, const Sound* to, int64_t offset, int64_t fade, int64_t total);

// A soundtrack cut or padded with silence to `total` sample frames, fading
// out evenly over the last `fade` of them.
Sound FitSoundtrack(const Sound& track, int64_t total, int64_t fade);

}  // namespace orvanta::cli::video
