#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "engine/effect.h"
#include "engine/region_toolkit.h"
#include "platform/region.h"

// Bars, criss-cross, uneven shreds and speckles.
//
// Every member reveals the Picture through one region made of many
// rectangles. Three generators turn a frame's extents into the rectangle
// list: HExt drives the row pattern (rows across the picture, advancing along
// x), VExt the column pattern (columns advancing along y); HKind and VKind
// pick each pattern's kind, 0 switching it off. Rectangles may be empty,
// inverted or reach outside the picture; they add nothing there. W and H are
// picture sizes; an extent may be anything from -W (-H) up to the largest
// 32-bit value.

namespace orvanta {

// The rectangles of each pattern, added to list in the order the pattern
// defines: rows first, top to bottom, then columns, left to right. The shred
// and speckle patterns draw from RandomInt in that same order and never seed
// it.
void AddBarsRectangles(TComplexRegion& list, int32_t HExt, int32_t VExt, int32_t W, int32_t H, int32_t HKind,
                       int32_t VKind);
void AddShredRectangles(TComplexRegion& list, int32_t HExt, int32_t VExt, int32_t W, int32_t H, int32_t HKind,
                        int32_t VKind);
void AddSpeckleRectangles(TComplexRegion& list, int32_t HExt, int32_t VExt, int32_t W, int32_t H, int32_t HKind,
                          int32_t VKind);

// The same patterns as one region each, built with a single platform call.
std::optional<Region> BarsRegion(int32_t HExt, int32_t VExt, int32_t W, int32_t H, int32_t HKind, int32_t VKind);
std::optional<Region> ShredRegion(int32_t HExt, int32_t VExt, int32_t W, int32_t H, int32_t HKind, int32_t VKind);
std::optional<Region> SpeckleRegion(int32_t HExt, int32_t VExt, int32_t W, int32_t H, int32_t HKind,
                                    int32_t VKind);

using PatternGenerator = std::optional<Region> (*)(int32_t HExt, int32_t VExt, int32_t W, int32_t H, int32_t HKind,
                                                   int32_t VKind);

// What a member passes as an extent: 0, PartW (PartH), or twice it (the bars
// that fill the even bands in the first half of a run and the odd ones in the
// second).
enum class Extent : uint8_t { Zero, Part, Twice };

// The extent a member passes for a revealed size. Twice a size beyond 2^30,
// which only a run with an enormous step reaches, stays at the largest
// 32-bit value: the bars are then complete either way.
int32_t MemberExtent(Extent extent, int32_t revealed);

// One member: a generator call with PartW and PartH scaled as the member
// says, then the clipped copy.
template <PatternGenerator Generator, Extent Horizontal, int32_t HKind, Extent Vertical, int32_t VKind>
void PatternMember(ORVANTA_EFFECT_PARAMS) {
  CopyThroughRegion(Display, Picture, W, H,
                    Generator(MemberExtent(Horizontal, PartW), MemberExtent(Vertical, PartH), W, H, HKind, VKind));
}

// Criss-cross from bottom left and top right (99): reveals only where both
// the kinds (1, 1) and the kinds (2, 2) bars reveal.
void CrissCrossBottomLeftTopRight(ORVANTA_EFFECT_PARAMS);

// Columns: number, generator, horizontal extent and kind, vertical extent and kind.
inline constexpr std::array<FamilyMember, 46> kBandsShredsMembers{{
    {60, &PatternMember<&BarsRegion, Extent::Twice, 1, Extent::Zero, 0>},
    {61, &PatternMember<&BarsRegion, Extent::Twice, 2, Extent::Zero, 0>},
    {62, &PatternMember<&BarsRegion, Extent::Twice, 4, Extent::Zero, 0>},
    {63, &PatternMember<&BarsRegion, Extent::Twice, 5, Extent::Zero, 0>},
    {64, &PatternMember<&BarsRegion, Extent::Part, 3, Extent::Zero, 0>},
    {65, &PatternMember<&ShredRegion, Extent::Part, 1, Extent::Zero, 0>},
    {66, &PatternMember<&ShredRegion, Extent::Part, 2, Extent::Zero, 0>},
    {67, &PatternMember<&ShredRegion, Extent::Part, 3, Extent::Zero, 0>},
    {68, &PatternMember<&ShredRegion, Extent::Part, 4, Extent::Zero, 0>},
    {71, &PatternMember<&BarsRegion, Extent::Zero, 0, Extent::Twice, 1>},
    {72, &PatternMember<&BarsRegion, Extent::Zero, 0, Extent::Twice, 2>},
    {73, &PatternMember<&BarsRegion, Extent::Zero, 0, Extent::Twice, 4>},
    {74, &PatternMember<&BarsRegion, Extent::Zero, 0, Extent::Twice, 5>},
    {75, &PatternMember<&BarsRegion, Extent::Zero, 0, Extent::Part, 3>},
    {76, &PatternMember<&ShredRegion, Extent::Zero, 0, Extent::Part, 1>},
    {77, &PatternMember<&ShredRegion, Extent::Zero, 0, Extent::Part, 2>},
    {78, &PatternMember<&ShredRegion, Extent::Zero, 0, Extent::Part, 3>},
    {79, &PatternMember<&ShredRegion, Extent::Zero, 0, Extent::Part, 4>},
    {86, &PatternMember<&BarsRegion, Extent::Twice, 1, Extent::Twice, 1>},
    {87, &PatternMember<&BarsRegion, Extent::Twice, 1, Extent::Twice, 2>},
    {88, &PatternMember<&BarsRegion, Extent::Twice, 2, Extent::Twice, 1>},
    {89, &PatternMember<&BarsRegion, Extent::Twice, 2, Extent::Twice, 2>},
    {90, &PatternMember<&BarsRegion, Extent::Twice, 4, Extent::Twice, 4>},
    {91, &PatternMember<&BarsRegion, Extent::Twice, 4, Extent::Twice, 5>},
    {92, &PatternMember<&BarsRegion, Extent::Twice, 5, Extent::Twice, 4>},
    {93, &PatternMember<&BarsRegion, Extent::Twice, 5, Extent::Twice, 5>},
    {94, &PatternMember<&BarsRegion, Extent::Part, 1, Extent::Part, 3>},
    {95, &PatternMember<&BarsRegion, Extent::Part, 2, Extent::Part, 3>},
    {96, &PatternMember<&BarsRegion, Extent::Part, 3, Extent::Part, 1>},
    {97, &PatternMember<&BarsRegion, Extent::Part, 3, Extent::Part, 2>},
    {98, &PatternMember<&BarsRegion, Extent::Part, 3, Extent::Part, 3>},
    {99, &CrissCrossBottomLeftTopRight},
    {100, &PatternMember<&ShredRegion, Extent::Part, 1, Extent::Part, 1>},
    {101, &PatternMember<&ShredRegion, Extent::Part, 1, Extent::Part, 2>},
    {102, &PatternMember<&ShredRegion, Extent::Part, 2, Extent::Part, 1>},
    {103, &PatternMember<&ShredRegion, Extent::Part, 2, Extent::Part, 2>},
    {104, &PatternMember<&ShredRegion, Extent::Part, 1, Extent::Part, 3>},
    {105, &PatternMember<&ShredRegion, Extent::Part, 2, Extent::Part, 3>},
    {106, &PatternMember<&ShredRegion, Extent::Part, 3, Extent::Part, 1>},
    {107, &PatternMember<&ShredRegion, Extent::Part, 3, Extent::Part, 2>},
    {108, &PatternMember<&ShredRegion, Extent::Part, 3, Extent::Part, 3>},
    {109, &PatternMember<&ShredRegion, Extent::Part, 4, Extent::Part, 4>},
    // The speckle members pass both extents; the direction that is off
    // ignores its own.
    {124, &PatternMember<&SpeckleRegion, Extent::Part, 1, Extent::Part, 0>},
    {125, &PatternMember<&SpeckleRegion, Extent::Part, 2, Extent::Part, 0>},
    {126, &PatternMember<&SpeckleRegion, Extent::Part, 0, Extent::Part, 1>},
    {127, &PatternMember<&SpeckleRegion, Extent::Part, 0, Extent::Part, 2>},
}};

}  // namespace orvanta
