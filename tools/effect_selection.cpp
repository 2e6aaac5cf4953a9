// SPDX-License-Identifier: MIT
#include "tools/effect_selection.h"

#include "orvanta/effects.hpp"
#include "tools/arguments.h"

namespace orvanta::cli {

// Splits the text at commas and resolves each item through FindEffect first, then as a range, so
// 160-167 adds eight numbers. Repeats are kept, and one bad item discards the whole selection.
std::optional<std::vector<int32_t>> ParseEffectSelection(const std::string& text) {
  std::vector<int32_t> effects;
  std::size_t begin = 0;
  // Using <= also visits the empty item after a trailing comma or in an empty text.
  while (begin <= text.size()) {
    const std::size_t comma = std::min(text.find(',', begin), text.size());
    const std::string item = text.substr(begin, comma - begin);
    begin = comma + 1;
    // Names hold dashes too, so a name is tried before a range.
    if (const api::Result<int32_t> named = api::FindEffect(item)) {
      effects.push_back(*named);
      continue;
    }
    // Starting at 1 keeps a leading dash from being the separator.
    const std::size_t dash = item.find('-', 1);
    if (dash == std::string::npos) return std::nullopt;
    const auto first = ParseInteger(item.substr(0, dash), 1, api::EffectCount());
    const auto last = ParseInteger(item.substr(dash + 1), 1, api::EffectCount());
    if (!first || !last || *last < *first) return std::nullopt;
    for (int64_t number = *first; number <= *last; ++number) effects.push_back(static_cast<int32_t>(number));
  }
  return effects;
}

}  // namespace orvanta::cli
