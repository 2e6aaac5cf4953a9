#pragma once

#include <array>

#include "engine/effect.h"

// Curved and elliptic reveals, diagonals, diagonal sweeps, starbursts, the triangular shred and the sweeps.

namespace orvanta {

// Not built yet: the catalogue lists these numbers without a procedure.
inline constexpr std::array<FamilyMember, 0> kCurvesSweepsMembers{};

}  // namespace orvanta
