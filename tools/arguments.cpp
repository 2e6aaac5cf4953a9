// SPDX-License-Identifier: MIT
#include "tools/arguments.h"

#include <charconv>

namespace orvanta::cli {

std::optional<int64_t> ParseInteger(const std::string& text, int64_t minimum, int64_t maximum) {
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  // from_chars takes a leading minus but no plus, so a plus is stepped over first.
  if (begin != end && *begin == '+') ++begin;
  int64_t value = 0;
  const auto [stop, error] = std::from_chars(begin, end, value);
  // Empty text and a lone "+" leave nothing to read, and "12px" stops short of the end; both are
  // refused, as is overflow.
  if (begin == end || error != std::errc() || stop != end || value < minimum || value > maximum) return std::nullopt;
  return value;
}

std::optional<std::pair<int32_t, int32_t>> ParseSize(const std::string& text, int64_t max_side) {
  // The split is at the first x, so in "10x20x30" the height text is "20x30", which ParseInteger
  // refuses.
  const std::size_t x = text.find('x');
  if (x == std::string::npos) return std::nullopt;
  const auto width = ParseInteger(text.substr(0, x), 1, max_side);
  const auto height = ParseInteger(text.substr(x + 1), 1, max_side);
  if (!width || !height) return std::nullopt;
  return std::make_pair(static_cast<int32_t>(*width), static_cast<int32_t>(*height));
}

}  // namespace orvanta::cli
