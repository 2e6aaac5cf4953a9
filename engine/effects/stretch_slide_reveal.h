#pragma once

#include <array>
#include <cstdint>

#include "engine/effect.h"
#include "platform/bitmap.h"

// Stretch, slide and reveal effects: expands, slides, reveals, build-ups, halves, quarters and unrolls (1 to 57).
// Every member brings the Picture in with a few block transfers and draws only what changes, so whatever a
// frame leaves alone keeps what the Display showed before.

namespace orvanta {

// The shading of the unroll members' roll. Each adds a signed offset to the blue, green and red bytes of a
// band of Count columns from X0 (rows from Y0), clamped to 0..255; the fourth byte is kept. The offsets form
// a ramp from -Amount towards the middle of the band and back. Nothing happens for Count < 2 or Amount 0.
// A band reaching past the bitmap is cut to it.
void ShadeColumns(Bitmap& Target, uint8_t Amount, int32_t X0, int32_t Count);
void ShadeRows(Bitmap& Target, uint8_t Amount, int32_t Y0, int32_t Count);

void ExpandFromRight(ORVANTA_EFFECT_PARAMS);
void ExpandFromLeft(ORVANTA_EFFECT_PARAMS);
void SlideInFromRight(ORVANTA_EFFECT_PARAMS);
void SlideInFromLeft(ORVANTA_EFFECT_PARAMS);
void RevealFromLeft(ORVANTA_EFFECT_PARAMS);
void RevealFromRight(ORVANTA_EFFECT_PARAMS);
void ExpandInFromRight(ORVANTA_EFFECT_PARAMS);
void ExpandInFromLeft(ORVANTA_EFFECT_PARAMS);
void ExpandInToMiddle(ORVANTA_EFFECT_PARAMS);
void ExpandOutFromMiddle(ORVANTA_EFFECT_PARAMS);
void RevealOutFromMiddle(ORVANTA_EFFECT_PARAMS);
void RevealInFromSides(ORVANTA_EFFECT_PARAMS);
void ExpandInFromSides(ORVANTA_EFFECT_PARAMS);
void UnrollFromLeft(ORVANTA_EFFECT_PARAMS);
void UnrollFromRight(ORVANTA_EFFECT_PARAMS);
void BuildUpFromRight(ORVANTA_EFFECT_PARAMS);
void BuildUpFromLeft(ORVANTA_EFFECT_PARAMS);
void ExpandFromBottom(ORVANTA_EFFECT_PARAMS);
void ExpandFromTop(ORVANTA_EFFECT_PARAMS);
void SlideInFromBottom(ORVANTA_EFFECT_PARAMS);
void SlideInFromTop(ORVANTA_EFFECT_PARAMS);
void RevealFromTop(ORVANTA_EFFECT_PARAMS);
void RevealFromBottom(ORVANTA_EFFECT_PARAMS);
void ExpandInFromBottom(ORVANTA_EFFECT_PARAMS);
void ExpandInFromTop(ORVANTA_EFFECT_PARAMS);
void ExpandInToMiddleHorizontal(ORVANTA_EFFECT_PARAMS);
void ExpandOutFromMiddleHorizontal(ORVANTA_EFFECT_PARAMS);
void RevealFromMiddleHorizontal(ORVANTA_EFFECT_PARAMS);
void SlideInFromTopAndBottom(ORVANTA_EFFECT_PARAMS);
void ExpandInFromTopAndBottom(ORVANTA_EFFECT_PARAMS);
void UnrollFromTop(ORVANTA_EFFECT_PARAMS);
void UnrollFromBottom(ORVANTA_EFFECT_PARAMS);
// The vertical build-ups; the catalogue names them "Expand from bottom" and "Expand in from top", like 18 and 25.
void BuildUpFromBottom(ORVANTA_EFFECT_PARAMS);
void BuildUpFromTop(ORVANTA_EFFECT_PARAMS);
void ExpandFromBottomRight(ORVANTA_EFFECT_PARAMS);
void ExpandFromTopRight(ORVANTA_EFFECT_PARAMS);
void ExpandFromTopLeft(ORVANTA_EFFECT_PARAMS);
void ExpandFromBottomLeft(ORVANTA_EFFECT_PARAMS);
void SlideInFromBottomRight(ORVANTA_EFFECT_PARAMS);
void SlideInFromTopRight(ORVANTA_EFFECT_PARAMS);
void SlideInFromTopLeft(ORVANTA_EFFECT_PARAMS);
void SlideInFromBottomLeft(ORVANTA_EFFECT_PARAMS);
void RevealFromTopLeft(ORVANTA_EFFECT_PARAMS);
void RevealFromBottomLeft(ORVANTA_EFFECT_PARAMS);
void RevealFromBottomRight(ORVANTA_EFFECT_PARAMS);
void RevealFromTopRight(ORVANTA_EFFECT_PARAMS);
void AppearAndContractToTopLeft(ORVANTA_EFFECT_PARAMS);
void AppearAndContractToBottomLeft(ORVANTA_EFFECT_PARAMS);
void AppearAndContractToBottomRight(ORVANTA_EFFECT_PARAMS);
void AppearAndContractToTopRight(ORVANTA_EFFECT_PARAMS);
void AppearAndContractToMiddle(ORVANTA_EFFECT_PARAMS);
void ExpandOutFromCentre(ORVANTA_EFFECT_PARAMS);
void RevealOutFromCentre(ORVANTA_EFFECT_PARAMS);
void RevealInToCentre(ORVANTA_EFFECT_PARAMS);
void QuartersRevealInToMiddle(ORVANTA_EFFECT_PARAMS);
void QuartersExpandToMiddle(ORVANTA_EFFECT_PARAMS);
void QuartersSlideInToMiddle(ORVANTA_EFFECT_PARAMS);

inline constexpr std::array<FamilyMember, 57> kStretchSlideRevealMembers{{
    {1, &ExpandFromRight},
    {2, &ExpandFromLeft},
    {3, &SlideInFromRight},
    {4, &SlideInFromLeft},
    {5, &RevealFromLeft},
    {6, &RevealFromRight},
    {7, &ExpandInFromRight},
    {8, &ExpandInFromLeft},
    {9, &ExpandInToMiddle},
    {10, &ExpandOutFromMiddle},
    {11, &RevealOutFromMiddle},
    {12, &RevealInFromSides},
    {13, &ExpandInFromSides},
    {14, &UnrollFromLeft},
    {15, &UnrollFromRight},
    {16, &BuildUpFromRight},
    {17, &BuildUpFromLeft},
    {18, &ExpandFromBottom},
    {19, &ExpandFromTop},
    {20, &SlideInFromBottom},
    {21, &SlideInFromTop},
    {22, &RevealFromTop},
    {23, &RevealFromBottom},
    {24, &ExpandInFromBottom},
    {25, &ExpandInFromTop},
    {26, &ExpandInToMiddleHorizontal},
    {27, &ExpandOutFromMiddleHorizontal},
    {28, &RevealFromMiddleHorizontal},
    {29, &SlideInFromTopAndBottom},
    {30, &ExpandInFromTopAndBottom},
    {31, &UnrollFromTop},
    {32, &UnrollFromBottom},
    {33, &BuildUpFromBottom},
    {34, &BuildUpFromTop},
    {35, &ExpandFromBottomRight},
    {36, &ExpandFromTopRight},
    {37, &ExpandFromTopLeft},
    {38, &ExpandFromBottomLeft},
    {39, &SlideInFromBottomRight},
    {40, &SlideInFromTopRight},
    {41, &SlideInFromTopLeft},
    {42, &SlideInFromBottomLeft},
    {43, &RevealFromTopLeft},
    {44, &RevealFromBottomLeft},
    {45, &RevealFromBottomRight},
    {46, &RevealFromTopRight},
    {47, &AppearAndContractToTopLeft},
    {48, &AppearAndContractToBottomLeft},
    {49, &AppearAndContractToBottomRight},
    {50, &AppearAndContractToTopRight},
    {51, &AppearAndContractToMiddle},
    {52, &ExpandOutFromCentre},
    {53, &RevealOutFromCentre},
    {54, &RevealInToCentre},
    {55, &QuartersRevealInToMiddle},
    {56, &QuartersExpandToMiddle},
    {57, &QuartersSlideInToMiddle},
}};

}  // namespace orvanta
