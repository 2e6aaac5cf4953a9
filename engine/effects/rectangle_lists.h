#pragma once

#include <array>

#include "engine/effect.h"

// Random squares, blinds, uneven blinds, rectangular shred and rectangle patterns.

namespace orvanta {

// Not built yet: the catalogue lists these numbers without a procedure.
inline constexpr std::array<FamilyMember, 0> kRectangleListsMembers{};

}  // namespace orvanta
