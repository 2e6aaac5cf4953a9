// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>

#include "engine/effect.h"
#include "platform/geometry.h"

// Turning rectangle and star, spiral, circular and diamond shreds, V, bow-tie, cross, zigzag, diamond and box reveals.

namespace orvanta {

// Turns the points in place about (cx, cy) by angle radians; as y grows
// downwards a positive angle turns clockwise on the screen. Each new
// coordinate is rounded to the nearest integer, halves to the even neighbour.
void RotatePoints(std::span<Point> points, int32_t cx, int32_t cy, long double angle);

void RotationalRectangle(ORVANTA_EFFECT_PARAMS);
void RotationalStar(ORVANTA_EFFECT_PARAMS);
void SpiralRectangle(ORVANTA_EFFECT_PARAMS);
void CircularShred(ORVANTA_EFFECT_PARAMS);
void RevealVFromLeft(ORVANTA_EFFECT_PARAMS);
void RevealVFromRight(ORVANTA_EFFECT_PARAMS);
void RevealVFromTop(ORVANTA_EFFECT_PARAMS);
void RevealVFromBottom(ORVANTA_EFFECT_PARAMS);
void BowTieHorizontal(ORVANTA_EFFECT_PARAMS);
void BowTieVertical(ORVANTA_EFFECT_PARAMS);
void DiagonalCrossIn(ORVANTA_EFFECT_PARAMS);
void DiagonalCrossOut(ORVANTA_EFFECT_PARAMS);
void ZigzagHorizontal(ORVANTA_EFFECT_PARAMS);
void ZigzagVertical(ORVANTA_EFFECT_PARAMS);
void DiamondShred(ORVANTA_EFFECT_PARAMS);
void RevealDiamondOutFromCentre(ORVANTA_EFFECT_PARAMS);
void RevealDiamondInToCentre(ORVANTA_EFFECT_PARAMS);
void DiagonalBoxOut(ORVANTA_EFFECT_PARAMS);

}  // namespace orvanta
