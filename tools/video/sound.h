// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/arguments.h"
#include "tools/command_line.h"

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

// How a crossfade's two gains move as its share s goes from 0 to 1: equal
// power (cos and sin of s x pi / 2) keeps two unrelated sounds as loud as
// either, their powers adding; linear gains (1 - s and s) suit one sound
// faded into itself but dip about 3 dB in the middle between unrelated ones.
enum class GainCurve { EqualPower, Linear };

// --audio-curve.
GainCurve GainCurveOf(const CommandLine& line);

// `total` sample frames: `from` up to `offset`, then a crossfade of `fade`
// frames into `to` along `curve`, then the rest of `to`. A side without
// sound is silence, and so is the time after a side's end.
Sound CrossfadeSound(const Sound* from, const Sound* to, int64_t offset, int64_t fade, int64_t total, GainCurve curve);

// A soundtrack fitted to `total` sample frames: played again from its start
// while the show lasts, each end crossfaded along `curve` into the next start
// over `join` frames (at most half the track), and faded out evenly over the
// last `fade` frames.
Sound FitSoundtrack(const Sound& track, int64_t total, int64_t fade, int64_t join, GainCurve curve);

}  // namespace orvanta::cli::video
