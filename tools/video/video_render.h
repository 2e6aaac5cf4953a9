// SPDX-License-Identifier: MIT
#pragma once

#include "tools/command_line.h"
#include "tools/commands.h"

namespace orvanta::cli {

// `render` into a video file (--out NAME.mp4, .mkv, .webm or .mov): A's
// frames up to the offset, the transition drawn over A's and B's moving
// frames, then the rest of B.
int VideoRenderCommand(const Command& command, const CommandLine& line);

}  // namespace orvanta::cli
