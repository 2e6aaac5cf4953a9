#pragma once

#include <array>

#include "engine/effect.h"

// Fade, pixelate, dissolve, random bars and channel mix.

namespace orvanta {

// Not built yet: the catalogue lists these numbers without a procedure.
inline constexpr std::array<FamilyMember, 0> kPixelEffectsMembers{};

}  // namespace orvanta
