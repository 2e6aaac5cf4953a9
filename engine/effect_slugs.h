#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace orvanta {

// A name for an effect that a command line or a property can carry: its
// catalogue name in lower case with every run of other characters than
// letters and digits turned into one '-' ("Expand from right" is
// "expand-from-right"). Names that several effects share get "-2", "-3", ...
// after the first in number order, so every slug names one effect. Empty
// outside 1 to 176.
std::string_view EffectSlug(int32_t number);

// The effect a slug names, or a decimal number from 1 to 176 as text.
std::optional<int32_t> EffectFromText(std::string_view text);

}  // namespace orvanta
