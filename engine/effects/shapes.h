#pragma once

#include <array>

#include "engine/effect.h"

// Turning rectangle and star, spiral, circular and diamond shreds, V, bow-tie, cross, zigzag, diamond and box reveals.

namespace orvanta {

// Not built yet: the catalogue lists these numbers without a procedure.
inline constexpr std::array<FamilyMember, 0> kShapesMembers{};

}  // namespace orvanta
