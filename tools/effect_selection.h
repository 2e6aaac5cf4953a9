// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvanta::cli {

// "84,119,160-167,fade": effect numbers, inclusive ranges of numbers and
// names as `list` prints them, in the order given. Nothing when an item
// names no effect.
std::optional<std::vector<int32_t>> ParseEffectSelection(const std::string& text);

}  // namespace orvanta::cli
