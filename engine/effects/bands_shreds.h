#pragma once

#include <array>

#include "engine/effect.h"

// Bars, criss-cross, uneven shreds and speckles.

namespace orvanta {

// Not built yet: the catalogue lists these numbers without a procedure.
inline constexpr std::array<FamilyMember, 0> kBandsShredsMembers{};

}  // namespace orvanta
