#pragma once

// The flags the video commands share, read from parsed Flags with the same
// rules and messages in each command.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "orvanta/transition.hpp"
#include "tools/arguments.h"
#include "tools/video/video_output.h"

namespace orvanta::cli::video {

// Removes a flag that takes no value from the arguments; whether it was there.
bool TakeSwitch(std::vector<char*>& arguments, const char* flag);

// --NAME SECONDS: at least 0, or above 0 when `positive`.
[[nodiscard]] std::optional<Failure> ReadSeconds(const Flags& flags, const char* name, bool positive,
                                                 std::optional<double>& out);
[[nodiscard]] std::optional<Failure> ReadRate(const Flags& flags, std::optional<AVRational>& out);
[[nodiscard]] std::optional<Failure> ReadSize(const Flags& flags, std::optional<std::pair<int32_t, int32_t>>& out);
[[nodiscard]] std::optional<Failure> ReadEasing(const Flags& flags, api::Easing& out);
// --seed into the effects' options.
[[nodiscard]] std::optional<Failure> ReadSeed(const Flags& flags, api::Options& out);
// --clear RRGGBB as 0xRRGGBB.
[[nodiscard]] std::optional<Failure> ReadClear(const Flags& flags, std::optional<uint32_t>& out);
// --crf and --preset.
[[nodiscard]] std::optional<Failure> ReadEncoding(const Flags& flags, VideoSettings& out);

}  // namespace orvanta::cli::video
