#pragma once

#include <array>

#include "engine/effect.h"

// Stretch, slide and reveal effects: expands, slides, reveals, build-ups, halves, quarters and unrolls (1 to 57).

namespace orvanta {

// Not built yet: the catalogue lists these numbers without a procedure.
inline constexpr std::array<FamilyMember, 0> kStretchSlideRevealMembers{};

}  // namespace orvanta
