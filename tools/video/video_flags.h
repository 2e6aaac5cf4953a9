// SPDX-License-Identifier: MIT
#pragma once

// What the video commands read alike from their command lines.

#include <optional>

#include "engine/frame_plan.h"
#include "tools/arguments.h"
#include "tools/command_line.h"
#include "tools/video/clip_input.h"
#include "tools/video/video_output.h"

extern "C" {
#include <libavutil/rational.h>
}

namespace orvanta::cli::video {

// --crf and --preset, for the codec out.out chooses: a --crf outside its
// range is refused with that range.
[[nodiscard]] std::optional<Failure> ReadEncoding(const CommandLine& line, VideoSettings& out);

// A transition of T frames shows the positions k / T of a plan of T + 1
// frames (B's own first frame stands at T), so it has at most one frame
// fewer than a plan.
inline constexpr int32_t kMostTransitionFrames = kMostPlannedFrames - 1;

// The refusal of a --duration whose transition, `frames` long at the rate
// (as the command counts them), is outside 2 to 9999 frames or runs longer
// than `longest` seconds, the length of the longer side (infinity: nothing
// bounds it, as `sides` then need not say), naming the range of seconds it
// may take; nothing when it fits. `rate_of` names the clip whose own rate
// the output takes, when one does: its rate may be the fault.
[[nodiscard]] std::optional<Failure> DurationOutOfRange(double duration, double frames, AVRational rate, double longest,
                                                        const std::string& sides = "", const std::string& rate_of = "");

// --fps, when it was given or has a default.
std::optional<AVRational> ReadRate(const CommandLine& line);

// --allow-protocols and --network-timeout.
[[nodiscard]] std::optional<Failure> ReadAccess(const CommandLine& line, InputAccess& out);

}  // namespace orvanta::cli::video
