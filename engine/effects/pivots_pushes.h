#pragma once

#include <array>

#include "engine/effect.h"

// Pivots, pushes and slide-outs.

namespace orvanta {

// Not built yet: the catalogue lists these numbers without a procedure.
inline constexpr std::array<FamilyMember, 0> kPivotsPushesMembers{};

}  // namespace orvanta
