// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

extern "C" {
#include <libavutil/rational.h>
}

namespace orvanta::cli::video {

// Beyond this no player shows the frames, and the time bases stay small.
inline constexpr int kMostFramesPerSecond = 1000;

// A frame rate as a ratio or a decimal ("30000/1001", "29.97", "25"). The
// decimals of the NTSC rates (23.976, 29.97, 59.94) mean their exact ratios.
std::optional<AVRational> ParseRate(const std::string& text);

// A decimal of at least 0: seconds, a quality level.
std::optional<double> ParseNonNegative(const std::string& text);

}  // namespace orvanta::cli::video
