// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta::cli {

enum class LumaFormat { Png, Pgm };

// The format a luma file's name asks for: NAME.png or NAME.pgm, the
// extension in any case; nothing for other names.
std::optional<LumaFormat> LumaFormatOf(std::string_view path);

// Writes W x H 16-bit grey values (top row first) to an open file: a
// 16-bit greyscale PNG with no colour or gamma chunk, or a binary PGM of
// maxval 65535 (samples big-endian). An error message on failure.
[[nodiscard]] std::optional<std::string> WriteLumaFile(std::FILE* file, LumaFormat format, int32_t W, int32_t H,
                                                       const std::vector<uint16_t>& values);

}  // namespace orvanta::cli
