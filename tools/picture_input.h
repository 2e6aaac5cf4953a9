// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/codec.h"

namespace orvanta::cli {

// The picture a command line names: a file, or "-" for the picture on
// standard input, which holds one picture and is read once.
// Reads all of standard input; what is wrong, or nothing.
[[nodiscard]] std::optional<std::string> ReadStandardInput(std::vector<uint8_t>& bytes);

[[nodiscard]] DecodeResult DecodePicture(const std::string& path, std::optional<CoverSize> cover = std::nullopt);

}  // namespace orvanta::cli
