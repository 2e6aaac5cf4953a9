// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace orvanta {

// A name for an effect that a command line or a property can carry: its
// catalogue name in lower case with every run of other characters than
// letters and digits turned into one '-' ("Expand from right" is
// "expand-from-right"). The names keep their own letters, but their slugs are
// spelt right ("Unven shred from bottom" is "uneven-shred-from-bottom"), and
// the effects whose names repeat an earlier one's have slugs that say what
// they draw, so every slug names one effect. Empty outside the catalogue.
std::string_view EffectSlug(int32_t number);

// The effect a slug names, a slug that earlier versions gave it
// ("expand-from-bottom-2", "push-and-sqeeze-down"), or its decimal number as
// text.
std::optional<int32_t> EffectFromText(std::string_view text);

}  // namespace orvanta
