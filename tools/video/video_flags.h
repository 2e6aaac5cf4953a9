#pragma once

// What the video commands read alike from their command lines.

#include <optional>

#include "tools/arguments.h"
#include "tools/command_line.h"
#include "tools/video/video_output.h"

extern "C" {
#include <libavutil/rational.h>
}

namespace orvanta::cli::video {

// --crf and --preset.
void ReadEncoding(const CommandLine& line, VideoSettings& out);

// --fps, when it was given or has a default.
std::optional<AVRational> ReadRate(const CommandLine& line);

}  // namespace orvanta::cli::video
