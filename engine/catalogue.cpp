// SPDX-License-Identifier: MIT
#include "engine/catalogue.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <stdexcept>

#include "engine/collected_frames.h"
#include "engine/effects/bands_shreds.h"
#include "engine/effects/curves_sweeps.h"
#include "engine/effects/pivots_pushes.h"
#include "engine/effects/pixel_effects.h"
#include "engine/effects/rectangle_lists.h"
#include "engine/effects/shapes.h"
#include "engine/effects/stretch_slide_reveal.h"

namespace orvanta {
namespace {

using enum EffectFamily;
using enum PixelFormat;
using enum Reach;
using enum Extent;
using enum OnDemandMethod;
using enum Luma;
using enum MoveAxis;
using enum MoveDirection;
using enum MoveKind;

// One row per effect, and the only place an effect is named: its number, its
// name, its family, the pixel format its runs use, what draws a frame,
// whether a luma wipe describes it and how a frame is drawn on demand. For
// the stretch family that is its transfers, one reach per axis each; for the
// pattern families the generator or list builder and its arguments; for the
// others the family's procedure.
//
// Names are the effects' own, odd spellings and repeated names included: the
// number, not the name, identifies an effect. The 32-bit effects are those
// that work on pixel memory, plus 110. The luma wipes were found by running
// every effect between pictures that differ in every byte of every pixel
// (tests/engine/test_luma.cpp proves them at several sizes): the reveals,
// curves, sweeps, bars, shreds, speckles, blinds, shapes, random squares,
// dissolve and random bars show each pixel as old or new in every frame and
// never turn one back.
constexpr EffectInfo kEffects[] = {
    {1, "Expand from right", StretchSlideReveal, Bits24, &Transfers<Stretch(GrownAtEnd, Whole)>, NoWipe, Direct},
    {2, "Expand from left", StretchSlideReveal, Bits24, &Transfers<Stretch(GrownAtStart, Whole)>, NoWipe, Direct},
    {3, "Slide in from right", StretchSlideReveal, Bits24, &Transfers<Copy(SlidFromEnd, Whole)>, NoWipe,
     LastWritten<Copy(SlidFromEnd, Whole)>},
    {4, "Slide in from left", StretchSlideReveal, Bits24, &Transfers<Copy(SlidFromStart, Whole)>, NoWipe,
     LastWritten<Copy(SlidFromStart, Whole)>},
    {5, "Reveal from left", StretchSlideReveal, Bits24, &Transfers<Copy(Start, Whole)>, Wipe, Direct},
    {6, "Reveal from right", StretchSlideReveal, Bits24, &Transfers<Copy(End, Whole)>, Wipe, Direct},
    {7, "Expand in from right", StretchSlideReveal, Bits24, &Transfers<Stretch(MagnifiedStart, Whole)>, NoWipe,
     LastWritten<Stretch(MagnifiedStart, Whole)>},
    {8, "Expand in from left", StretchSlideReveal, Bits24, &Transfers<Stretch(MagnifiedEnd, Whole)>, NoWipe,
     LastWritten<Stretch(MagnifiedEnd, Whole)>},
    {9, "Expand in to middle", StretchSlideReveal, Bits24, &Transfers<Stretch(MagnifiedMiddle, Whole)>, NoWipe,
     LastWritten<Stretch(MagnifiedMiddle, Whole)>},
    {10, "Expand out from middle", StretchSlideReveal, Bits24, &Transfers<Stretch(GrownAtMiddle, Whole)>, NoWipe,
     Direct},
    {11, "Reveal out from middle", StretchSlideReveal, Bits24, &Transfers<Copy(Middle, Whole)>, Wipe, Direct},
    {12, "Reveal in from sides", StretchSlideReveal, Bits24, &Transfers<Copy(StartHalf, Whole), Copy(EndHalf, Whole)>,
     Wipe, Direct},
    {13, "Expand in from sides", StretchSlideReveal, Bits24,
     &Transfers<Stretch(StartHalfGrown, Whole), Stretch(EndHalfGrown, Whole)>, NoWipe, Direct},
    {14, "Unroll from left", StretchSlideReveal, Bits32, &Unroll<LineAxis::Columns, RollFrom::Start>, NoWipe, Direct},
    {15, "Unroll from right", StretchSlideReveal, Bits32, &Unroll<LineAxis::Columns, RollFrom::End>, NoWipe,
     Unrolled<LineAxis::Columns, RollFrom::End>},
    {16, "Build up from right", StretchSlideReveal, Bits24,
     &Transfers<Copy(Start, Whole), Stretch(SliverAfterStart, Whole)>, NoWipe, Direct},
    {17, "Build up from left", StretchSlideReveal, Bits24,
     &Transfers<Copy(End, Whole), Stretch(SliverBeforeEnd, Whole)>, NoWipe, Direct},
    {18, "Expand from bottom", StretchSlideReveal, Bits24, &Transfers<Stretch(Whole, GrownAtEnd)>, NoWipe, Direct},
    {19, "Expand from top", StretchSlideReveal, Bits24, &Transfers<Stretch(Whole, GrownAtStart)>, NoWipe, Direct},
    {20, "Slide in from bottom", StretchSlideReveal, Bits24, &Transfers<Copy(Whole, SlidFromEnd)>, NoWipe,
     LastWritten<Copy(Whole, SlidFromEnd)>},
    {21, "Slide in from top", StretchSlideReveal, Bits24, &Transfers<Copy(Whole, SlidFromStart)>, NoWipe,
     LastWritten<Copy(Whole, SlidFromStart)>},
    {22, "Reveal from top", StretchSlideReveal, Bits24, &Transfers<Copy(Whole, Start)>, Wipe, Direct},
    {23, "Reveal from bottom", StretchSlideReveal, Bits24, &Transfers<Copy(Whole, End)>, Wipe, Direct},
    {24, "Expand in from bottom", StretchSlideReveal, Bits24, &Transfers<Stretch(Whole, MagnifiedStart)>, NoWipe,
     LastWritten<Stretch(Whole, MagnifiedStart)>},
    {25, "Expand in from top", StretchSlideReveal, Bits24, &Transfers<Stretch(Whole, MagnifiedEnd)>, NoWipe,
     LastWritten<Stretch(Whole, MagnifiedEnd)>},
    {26, "Expand in to middle (horizontal)", StretchSlideReveal, Bits24, &Transfers<Stretch(Whole, MagnifiedMiddle)>,
     NoWipe, LastWritten<Stretch(Whole, MagnifiedMiddle)>},
    {27, "Expand out from middle (horizontal)", StretchSlideReveal, Bits24, &Transfers<Stretch(Whole, GrownAtMiddle)>,
     NoWipe, Direct},
    {28, "Reveal from middle (horizontal)", StretchSlideReveal, Bits24, &Transfers<Copy(Whole, Middle)>, Wipe, Direct},
    {29, "Slide in from top and bottom", StretchSlideReveal, Bits24,
     &Transfers<Copy(Whole, StartHalf), Copy(Whole, EndHalf)>, Wipe, Direct},
    {30, "Expand in from top and bottom", StretchSlideReveal, Bits24,
     &Transfers<Stretch(Whole, StartHalfGrown), Stretch(Whole, EndHalfGrown)>, NoWipe, Direct},
    {31, "Unroll from top", StretchSlideReveal, Bits32, &Unroll<LineAxis::Rows, RollFrom::Start>, NoWipe, Direct},
    {32, "Unroll from bottom", StretchSlideReveal, Bits32, &Unroll<LineAxis::Rows, RollFrom::End>, NoWipe,
     Unrolled<LineAxis::Rows, RollFrom::End>},
    // The vertical build-ups, named like 18 and 25.
    {33, "Expand from bottom", StretchSlideReveal, Bits24,
     &Transfers<Copy(Whole, Start), Stretch(Whole, SliverAfterStart)>, NoWipe, Direct},
    {34, "Expand in from top", StretchSlideReveal, Bits24,
     &Transfers<Copy(Whole, End), Stretch(Whole, SliverBeforeEnd)>, NoWipe, Direct},
    {35, "Expand from bottom right", StretchSlideReveal, Bits24, &Transfers<Stretch(GrownAtEnd, GrownAtEnd)>, NoWipe,
     Direct},
    {36, "Expand from top right", StretchSlideReveal, Bits24, &Transfers<Stretch(GrownAtEnd, GrownAtStart)>, NoWipe,
     Direct},
    {37, "Expand from top left", StretchSlideReveal, Bits24, &Transfers<Stretch(GrownAtStart, GrownAtStart)>, NoWipe,
     Direct},
    {38, "Expand from bottom left", StretchSlideReveal, Bits24, &Transfers<Stretch(GrownAtStart, GrownAtEnd)>, NoWipe,
     Direct},
    {39, "Slide in from bottom right", StretchSlideReveal, Bits24, &Transfers<Copy(SlidFromEnd, SlidFromEnd)>, NoWipe,
     LastWritten<Copy(SlidFromEnd, SlidFromEnd)>},
    {40, "Slide in from top right", StretchSlideReveal, Bits24, &Transfers<Copy(SlidFromEnd, SlidFromStart)>, NoWipe,
     LastWritten<Copy(SlidFromEnd, SlidFromStart)>},
    {41, "Slide in from top left", StretchSlideReveal, Bits24, &Transfers<Copy(SlidFromStart, SlidFromStart)>, NoWipe,
     LastWritten<Copy(SlidFromStart, SlidFromStart)>},
    {42, "Slide in from bottom left", StretchSlideReveal, Bits24, &Transfers<Copy(SlidFromStart, SlidFromEnd)>, NoWipe,
     LastWritten<Copy(SlidFromStart, SlidFromEnd)>},
    {43, "Reveal from top left", StretchSlideReveal, Bits24, &Transfers<Copy(Start, Start)>, Wipe, Direct},
    {44, "Reveal from bottom left", StretchSlideReveal, Bits24, &Transfers<Copy(Start, End)>, Wipe, Direct},
    {45, "Reveal from bottom right", StretchSlideReveal, Bits24, &Transfers<Copy(End, End)>, Wipe, Direct},
    {46, "Reveal from top right", StretchSlideReveal, Bits24, &Transfers<Copy(End, Start)>, Wipe, Direct},
    {47, "Appear and Contract to top left", StretchSlideReveal, Bits24,
     &Transfers<Stretch(MagnifiedStart, MagnifiedStart)>, NoWipe, LastWritten<Stretch(MagnifiedStart, MagnifiedStart)>},
    {48, "Appear and Contract to bottom left", StretchSlideReveal, Bits24,
     &Transfers<Stretch(MagnifiedStart, MagnifiedEnd)>, NoWipe, LastWritten<Stretch(MagnifiedStart, MagnifiedEnd)>},
    {49, "Appear and Contract to bottom right", StretchSlideReveal, Bits24,
     &Transfers<Stretch(MagnifiedEnd, MagnifiedEnd)>, NoWipe, LastWritten<Stretch(MagnifiedEnd, MagnifiedEnd)>},
    {50, "Appear and Contract to top right", StretchSlideReveal, Bits24,
     &Transfers<Stretch(MagnifiedEnd, MagnifiedStart)>, NoWipe, LastWritten<Stretch(MagnifiedEnd, MagnifiedStart)>},
    {51, "Appear and Contract to middle", StretchSlideReveal, Bits24,
     &Transfers<Stretch(MagnifiedMiddle, MagnifiedMiddle)>, NoWipe,
     LastWritten<Stretch(MagnifiedMiddle, MagnifiedMiddle)>},
    {52, "Expand out from centre", StretchSlideReveal, Bits24, &Transfers<Stretch(GrownAtMiddle, GrownAtMiddle)>,
     NoWipe, Direct},
    {53, "Reveal out from centre", StretchSlideReveal, Bits24, &Transfers<Copy(Middle, Middle)>, Wipe, Direct},
    {54, "Reveal in to centre", StretchSlideReveal, Bits24, &RevealInToCentre, Wipe, Direct},
    {55, "Quarters Reveal in to middle", StretchSlideReveal, Bits24,
     &Transfers<Copy(StartHalf, StartHalf), Copy(StartHalf, EndHalf), Copy(EndHalf, EndHalf), Copy(EndHalf, StartHalf)>,
     Wipe, Direct},
    {56, "Quarters Expand to middle", StretchSlideReveal, Bits24,
     &Transfers<Stretch(StartHalfGrown, StartHalfGrown), Stretch(StartHalfGrown, EndHalfGrown),
                Stretch(EndHalfGrown, EndHalfGrown), Stretch(EndHalfGrown, StartHalfGrown)>,
     NoWipe, Direct},
    // Each quarter slides in along one edge: the top left from the left, the top
    // right from the top, the bottom right from the right, the bottom left from
    // the bottom.
    {57, "Quarters Slide in to middle", StretchSlideReveal, Bits24,
     &Transfers<Copy(FirstHalfSlid, FirstHalf), Copy(SecondHalf, FirstHalfSlid), Copy(SecondHalfSlid, SecondHalf),
                Copy(FirstHalf, SecondHalfSlid)>,
     NoWipe,
     LastWritten<Copy(FirstHalfSlid, FirstHalf), Copy(SecondHalf, FirstHalfSlid), Copy(SecondHalfSlid, SecondHalf),
                 Copy(FirstHalf, SecondHalfSlid)>},
    {58, "Curved Reveal from left", CurvesSweeps, Bits24, &CurvedRevealFromLeft, Wipe, Direct},
    {59, "Curved Reveal from right", CurvesSweeps, Bits24, &CurvedRevealFromRight, Wipe, Direct},
    {60, "Bars in from right", BandsShreds, Bits24, &PatternMember<&BarsRegion, Twice, 1, Zero, 0>, Wipe, Direct},
    {61, "Bars in from left", BandsShreds, Bits24, &PatternMember<&BarsRegion, Twice, 2, Zero, 0>, Wipe, Direct},
    {62, "Bars left then right", BandsShreds, Bits24, &PatternMember<&BarsRegion, Twice, 4, Zero, 0>, Wipe, Direct},
    {63, "Bars right then left", BandsShreds, Bits24, &PatternMember<&BarsRegion, Twice, 5, Zero, 0>, Wipe, Direct},
    {64, "Bars from both sides", BandsShreds, Bits24, &PatternMember<&BarsRegion, Part, 3, Zero, 0>, Wipe,
     PatternUnion<&BarsRegion, Part, 3, Zero, 0>},
    {65, "Uneven shred from right", BandsShreds, Bits24, &PatternMember<&ShredRegion, Part, 1, Zero, 0>, Wipe,
     PatternUnion<&ShredRegion, Part, 1, Zero, 0>},
    {66, "Uneven shred from left", BandsShreds, Bits24, &PatternMember<&ShredRegion, Part, 2, Zero, 0>, Wipe,
     PatternUnion<&ShredRegion, Part, 2, Zero, 0>},
    {67, "Uneven shred out from middle (horizontal)", BandsShreds, Bits24,
     &PatternMember<&ShredRegion, Part, 3, Zero, 0>, Wipe, PatternUnion<&ShredRegion, Part, 3, Zero, 0>},
    {68, "Uneven shred in to middle (horizontal)", BandsShreds, Bits24, &PatternMember<&ShredRegion, Part, 4, Zero, 0>,
     Wipe, PatternUnion<&ShredRegion, Part, 4, Zero, 0>},
    {69, "Curved Reveal from top", CurvesSweeps, Bits24, &CurvedRevealFromTop, Wipe, Direct},
    {70, "Curved Reveal from bottom", CurvesSweeps, Bits24, &CurvedRevealFromBottom, Wipe, Direct},
    {71, "Bars from bottom", BandsShreds, Bits24, &PatternMember<&BarsRegion, Zero, 0, Twice, 1>, Wipe, Direct},
    {72, "Bars from top", BandsShreds, Bits24, &PatternMember<&BarsRegion, Zero, 0, Twice, 2>, Wipe, Direct},
    {73, "Bars top then bottom", BandsShreds, Bits24, &PatternMember<&BarsRegion, Zero, 0, Twice, 4>, Wipe, Direct},
    {74, "Bars bottom then top", BandsShreds, Bits24, &PatternMember<&BarsRegion, Zero, 0, Twice, 5>, Wipe, Direct},
    {75, "Bars from top and bottom", BandsShreds, Bits24, &PatternMember<&BarsRegion, Zero, 0, Part, 3>, Wipe,
     PatternUnion<&BarsRegion, Zero, 0, Part, 3>},
    {76, "Unven shred from bottom", BandsShreds, Bits24, &PatternMember<&ShredRegion, Zero, 0, Part, 1>, Wipe,
     PatternUnion<&ShredRegion, Zero, 0, Part, 1>},
    {77, "Uneven shred from top", BandsShreds, Bits24, &PatternMember<&ShredRegion, Zero, 0, Part, 2>, Wipe,
     PatternUnion<&ShredRegion, Zero, 0, Part, 2>},
    {78, "Uneven shred from horizon", BandsShreds, Bits24, &PatternMember<&ShredRegion, Zero, 0, Part, 3>, Wipe,
     PatternUnion<&ShredRegion, Zero, 0, Part, 3>},
    {79, "Uneven shred in to horizon", BandsShreds, Bits24, &PatternMember<&ShredRegion, Zero, 0, Part, 4>, Wipe,
     PatternUnion<&ShredRegion, Zero, 0, Part, 4>},
    {80, "Curved reveal from top left", CurvesSweeps, Bits24, &CurvedRevealFromTopLeft, Wipe, Direct},
    {81, "Curved reveal from top right", CurvesSweeps, Bits24, &CurvedRevealFromTopRight, Wipe, Direct},
    {82, "Curved reveal from bottom left", CurvesSweeps, Bits24, &CurvedRevealFromBottomLeft, Wipe, Direct},
    {83, "Curved reveal from bottom right", CurvesSweeps, Bits24, &CurvedRevealFromBottomRight, Wipe, Direct},
    {84, "Elliptic reveal out from centre", CurvesSweeps, Bits24, &EllipticRevealOutFromCentre, Wipe, Direct},
    {85, "Elliptic reveal in to centre", CurvesSweeps, Bits24, &EllipticRevealInToCentre, Wipe, Direct},
    {86, "Criss Cross reveal from bottom right", BandsShreds, Bits24, &PatternMember<&BarsRegion, Twice, 1, Twice, 1>,
     Wipe, Direct},
    {87, "Criss Cross reveal from top right", BandsShreds, Bits24, &PatternMember<&BarsRegion, Twice, 1, Twice, 2>,
     Wipe, Direct},
    {88, "Criss Cross reveal from bottom left", BandsShreds, Bits24, &PatternMember<&BarsRegion, Twice, 2, Twice, 1>,
     Wipe, Direct},
    {89, "Criss Cross reveal from top left", BandsShreds, Bits24, &PatternMember<&BarsRegion, Twice, 2, Twice, 2>, Wipe,
     Direct},
    {90, "Criss Cross reveal bounce from top left", BandsShreds, Bits24,
     &PatternMember<&BarsRegion, Twice, 4, Twice, 4>, Wipe, Direct},
    {91, "Criss Cross reveal bounce from bottom left", BandsShreds, Bits24,
     &PatternMember<&BarsRegion, Twice, 4, Twice, 5>, Wipe, Direct},
    {92, "Criss Cross reveal bounce from top right", BandsShreds, Bits24,
     &PatternMember<&BarsRegion, Twice, 5, Twice, 4>, Wipe, Direct},
    {93, "Criss Cross reveal bounce from bottom right", BandsShreds, Bits24,
     &PatternMember<&BarsRegion, Twice, 5, Twice, 5>, Wipe, Direct},
    {94, "Criss Cross reveal from right top and bottom", BandsShreds, Bits24,
     &PatternMember<&BarsRegion, Part, 1, Part, 3>, Wipe, PatternUnion<&BarsRegion, Part, 1, Part, 3>},
    {95, "Criss Cross reveal from left top and bottom", BandsShreds, Bits24,
     &PatternMember<&BarsRegion, Part, 2, Part, 3>, Wipe, PatternUnion<&BarsRegion, Part, 2, Part, 3>},
    {96, "Criss Cross reveal from left right and bottom", BandsShreds, Bits24,
     &PatternMember<&BarsRegion, Part, 3, Part, 1>, Wipe, PatternUnion<&BarsRegion, Part, 3, Part, 1>},
    {97, "Criss Cross reveal from left right and top", BandsShreds, Bits24,
     &PatternMember<&BarsRegion, Part, 3, Part, 2>, Wipe, PatternUnion<&BarsRegion, Part, 3, Part, 2>},
    {98, "Criss Cross reveal from top left right and bottom", BandsShreds, Bits24,
     &PatternMember<&BarsRegion, Part, 3, Part, 3>, Wipe, PatternUnion<&BarsRegion, Part, 3, Part, 3>},
    {99, "Criss Cross reveal from bottom left top right", BandsShreds, Bits24, &CrissCrossBottomLeftTopRight, Wipe,
     Direct},
    {100, "Uneven shred from bottom and right", BandsShreds, Bits24, &PatternMember<&ShredRegion, Part, 1, Part, 1>,
     Wipe, PatternUnion<&ShredRegion, Part, 1, Part, 1>},
    {101, "Uneven shred from top and right", BandsShreds, Bits24, &PatternMember<&ShredRegion, Part, 1, Part, 2>, Wipe,
     PatternUnion<&ShredRegion, Part, 1, Part, 2>},
    {102, "Uneven shred from bottom and left", BandsShreds, Bits24, &PatternMember<&ShredRegion, Part, 2, Part, 1>,
     Wipe, PatternUnion<&ShredRegion, Part, 2, Part, 1>},
    {103, "Uneven shred from top and left", BandsShreds, Bits24, &PatternMember<&ShredRegion, Part, 2, Part, 2>, Wipe,
     PatternUnion<&ShredRegion, Part, 2, Part, 2>},
    {104, "Uneven shred from horizon and right", BandsShreds, Bits24, &PatternMember<&ShredRegion, Part, 1, Part, 3>,
     Wipe, PatternUnion<&ShredRegion, Part, 1, Part, 3>},
    {105, "Uneven shred from horizon and left", BandsShreds, Bits24, &PatternMember<&ShredRegion, Part, 2, Part, 3>,
     Wipe, PatternUnion<&ShredRegion, Part, 2, Part, 3>},
    {106, "Uneven shred from bottom and vert middle", BandsShreds, Bits24,
     &PatternMember<&ShredRegion, Part, 3, Part, 1>, Wipe, PatternUnion<&ShredRegion, Part, 3, Part, 1>},
    {107, "Uneven shred from top and vert middle", BandsShreds, Bits24, &PatternMember<&ShredRegion, Part, 3, Part, 2>,
     Wipe, PatternUnion<&ShredRegion, Part, 3, Part, 2>},
    {108, "Uneven shred from centre", BandsShreds, Bits24, &PatternMember<&ShredRegion, Part, 3, Part, 3>, Wipe,
     PatternUnion<&ShredRegion, Part, 3, Part, 3>},
    {109, "Uneven shred to centre", BandsShreds, Bits24, &PatternMember<&ShredRegion, Part, 4, Part, 4>, Wipe,
     PatternUnion<&ShredRegion, Part, 4, Part, 4>},
    {110, "Reveal diagonal from top left", CurvesSweeps, Bits32, &RevealDiagonalFromTopLeft, Wipe, Direct},
    {111, "Reveal diagonal from top right", CurvesSweeps, Bits24, &RevealDiagonalFromTopRight, Wipe, Direct},
    {112, "Reveal diagonal from bottom left", CurvesSweeps, Bits24, &RevealDiagonalFromBottomLeft, Wipe, Direct},
    {113, "Reveal diagonal from bottom right", CurvesSweeps, Bits24, &RevealDiagonalFromBottomRight, Wipe, Direct},
    {114, "Diagonal sweep from top left bottom right anticlockwise", CurvesSweeps, Bits24, &DiagonalSweepAnticlockwise,
     Wipe, Direct},
    {115, "Diagonal sweep from top left bottom right clockwise", CurvesSweeps, Bits24, &DiagonalSweepClockwise, Wipe,
     Direct},
    {116, "Starburst clockwise from center", CurvesSweeps, Bits24, &StarburstClockwise, Wipe, Direct},
    {117, "Starburst anticlockwise from center", CurvesSweeps, Bits24, &StarburstAnticlockwise, Wipe, Direct},
    {118, "Triangular shred", CurvesSweeps, Bits24, &TriangularShred, Wipe, CollectedFrames},
    {119, "Fade", PixelEffects, Bits32, &Fade, NoWipe, Compounded<&FadeWeights>},
    // Each pivot turns about a point just outside the other corner on the named
    // corner's side, so the Picture swings in through the named corner:
    // (-1, H), (-1, -1), (W, H) and (W, -1).
    {120, "Pivot from top left", PivotsPushes, Bits32, &Pivot<Swing::Closing, PivotSide::Before, PivotSide::After>,
     NoWipe, Pivoted<Swing::Closing, PivotSide::Before, PivotSide::After>},
    {121, "Pivot from bottom left", PivotsPushes, Bits32, &Pivot<Swing::Opening, PivotSide::Before, PivotSide::Before>,
     NoWipe, Pivoted<Swing::Opening, PivotSide::Before, PivotSide::Before>},
    {122, "Pivot from top right", PivotsPushes, Bits32, &Pivot<Swing::Opening, PivotSide::After, PivotSide::After>,
     NoWipe, Pivoted<Swing::Opening, PivotSide::After, PivotSide::After>},
    {123, "Pivot from bottom right", PivotsPushes, Bits32, &Pivot<Swing::Closing, PivotSide::After, PivotSide::Before>,
     NoWipe, Pivoted<Swing::Closing, PivotSide::After, PivotSide::Before>},
    // The speckle members pass both extents; the direction that is off ignores
    // its own.
    {124, "Speckle appear from right", BandsShreds, Bits24, &PatternMember<&SpeckleRegion, Part, 1, Part, 0>, Wipe,
     PatternUnion<&SpeckleRegion, Part, 1, Part, 0>},
    {125, "Speckle appear from left", BandsShreds, Bits24, &PatternMember<&SpeckleRegion, Part, 2, Part, 0>, Wipe,
     PatternUnion<&SpeckleRegion, Part, 2, Part, 0>},
    {126, "Speckle appear from bottom", BandsShreds, Bits24, &PatternMember<&SpeckleRegion, Part, 0, Part, 1>, Wipe,
     PatternUnion<&SpeckleRegion, Part, 0, Part, 1>},
    {127, "Speckle appear from top", BandsShreds, Bits24, &PatternMember<&SpeckleRegion, Part, 0, Part, 2>, Wipe,
     PatternUnion<&SpeckleRegion, Part, 0, Part, 2>},
    {128, "Random squares appear", RectangleLists, Bits24, &RandomSquaresAppear, Wipe, Direct},
    {129, "Push right", PivotsPushes, Bits24, &Move<Horizontal, Forward, Push>, NoWipe,
     Moved<Horizontal, Forward, Push>},
    {130, "Push left", PivotsPushes, Bits24, &Move<Horizontal, Backward, Push>, NoWipe,
     Moved<Horizontal, Backward, Push>},
    {131, "Push and squeeze right", PivotsPushes, Bits24, &Move<Horizontal, Forward, Squeeze>, NoWipe,
     Moved<Horizontal, Forward, Squeeze>},
    {132, "Push and squeeze left", PivotsPushes, Bits24, &Move<Horizontal, Backward, Squeeze>, NoWipe,
     Moved<Horizontal, Backward, Squeeze>},
    {133, "Push down", PivotsPushes, Bits24, &Move<Vertical, Forward, Push>, NoWipe, Moved<Vertical, Forward, Push>},
    {134, "Push up", PivotsPushes, Bits24, &Move<Vertical, Backward, Push>, NoWipe, Moved<Vertical, Backward, Push>},
    {135, "Push and sqeeze down", PivotsPushes, Bits24, &Move<Vertical, Forward, Squeeze>, NoWipe,
     Moved<Vertical, Forward, Squeeze>},
    {136, "Push and sqeeze up", PivotsPushes, Bits24, &Move<Vertical, Backward, Squeeze>, NoWipe,
     Moved<Vertical, Backward, Squeeze>},
    {137, "Blind vertically", RectangleLists, Bits24, &RectangleListMember<&AddBlinds, kVerticalFromLeft>, Wipe,
     Direct},
    {138, "Blind horizontally", RectangleLists, Bits24, &RectangleListMember<&AddBlinds, kHorizontalFromTop>, Wipe,
     Direct},
    {139, "Uneven blind from left", RectangleLists, Bits24, &RectangleListMember<&AddUnevenBlinds, kVerticalFromLeft>,
     Wipe, StripUnion<&AddUnevenBlinds, kVerticalFromLeft>},
    {140, "Uneven blind from right", RectangleLists, Bits24, &RectangleListMember<&AddUnevenBlinds, kVerticalFromRight>,
     Wipe, StripUnion<&AddUnevenBlinds, kVerticalFromRight>},
    {141, "Uneven blind from top", RectangleLists, Bits24, &RectangleListMember<&AddUnevenBlinds, kHorizontalFromTop>,
     Wipe, StripUnion<&AddUnevenBlinds, kHorizontalFromTop>},
    {142, "Uneven blind from bottom", RectangleLists, Bits24,
     &RectangleListMember<&AddUnevenBlinds, kHorizontalFromBottom>, Wipe,
     StripUnion<&AddUnevenBlinds, kHorizontalFromBottom>},
    {143, "Rectangular shred", RectangleLists, Bits24, &RectangleListMember<&AddRectangularShred, StripLayout{}>, Wipe,
     Direct},
    {144, "Sweep clockwise", CurvesSweeps, Bits24, &SweepClockwise, Wipe, Direct},
    {145, "Sweep anticlockwise", CurvesSweeps, Bits24, &SweepAnticlockwise, Wipe, Direct},
    {146, "Rectangles apear from left and disapear to right", RectangleLists, Bits24,
     &RectangleListMember<&AddBandsAndBlinds, kVerticalFromLeft>, Wipe,
     StripUnion<&AddBandsAndBlinds, kVerticalFromLeft>},
    {147, "Rectangles apear from right and disapear to left", RectangleLists, Bits24,
     &RectangleListMember<&AddBandsAndBlinds, kVerticalFromRight>, Wipe,
     StripUnion<&AddBandsAndBlinds, kVerticalFromRight>},
    {148, "Rectangles apear from up and disapear to bottom", RectangleLists, Bits24,
     &RectangleListMember<&AddBandsAndBlinds, kHorizontalFromTop>, Wipe,
     StripUnion<&AddBandsAndBlinds, kHorizontalFromTop>},
    {149, "Rectangles apear from bottom and disapear to up", RectangleLists, Bits24,
     &RectangleListMember<&AddBandsAndBlinds, kHorizontalFromBottom>, Wipe,
     StripUnion<&AddBandsAndBlinds, kHorizontalFromBottom>},
    {150, "Rotational rectangle in center", Shapes, Bits24, &RotationalRectangle, Wipe, CollectedFrames},
    {151, "Rotational star in center", Shapes, Bits24, &RotationalStar, Wipe, CollectedFrames},
    {152, "Spiral rectangle", Shapes, Bits24, &SpiralRectangle, Wipe, CollectedFrames},
    {153, "Circular shred", Shapes, Bits24, &CircularShred, Wipe, Direct},
    {154, "Reveal V from left", Shapes, Bits24, &RevealVFromLeft, Wipe, Direct},
    {155, "Reveal V from right", Shapes, Bits24, &RevealVFromRight, Wipe, Direct},
    {156, "Reveal V from top", Shapes, Bits24, &RevealVFromTop, Wipe, Direct},
    {157, "Reveal V from bottom", Shapes, Bits24, &RevealVFromBottom, Wipe, Direct},
    {158, "Bow Tie Horizontal", Shapes, Bits24, &BowTieHorizontal, Wipe, Direct},
    {159, "Bow Tie Vertical", Shapes, Bits24, &BowTieVertical, Wipe, Direct},
    {160, "Diagonal Cross In", Shapes, Bits24, &DiagonalCrossIn, Wipe, Direct},
    {161, "Diagonal Cross Out", Shapes, Bits24, &DiagonalCrossOut, Wipe, Direct},
    {162, "Zigzag Horizontal", Shapes, Bits24, &ZigzagHorizontal, Wipe, Direct},
    {163, "Zigzag Vertical", Shapes, Bits24, &ZigzagVertical, Wipe, Direct},
    {164, "Diamond shred", Shapes, Bits24, &DiamondShred, Wipe, Direct},
    {165, "Reveal diamond out from centre", Shapes, Bits24, &RevealDiamondOutFromCentre, Wipe, Direct},
    {166, "Reveal diamond in to centre", Shapes, Bits24, &RevealDiamondInToCentre, Wipe, Direct},
    {167, "Diagonal Box Out", Shapes, Bits24, &DiagonalBoxOut, Wipe, Direct},
    {168, "Pixelate", PixelEffects, Bits32, &Pixelate, NoWipe, Zoomed},
    {169, "Dissolve", PixelEffects, Bits32, &Dissolve, Wipe, Direct},
    {170, "Random Bars Horizontal", PixelEffects, Bits32, &RandomBarsHorizontal, Wipe, Direct},
    {171, "Random Bars Vertical", PixelEffects, Bits32, &RandomBarsVertical, Wipe, Direct},
    {172, "Channel Mix", PixelEffects, Bits32, &ChannelMix, NoWipe, Compounded<&ChannelMixWeights>},
    {173, "Slide out from right", PivotsPushes, Bits24, &Move<Horizontal, Forward, SlideOut>, NoWipe,
     Moved<Horizontal, Forward, SlideOut>},
    {174, "Slide out from left", PivotsPushes, Bits24, &Move<Horizontal, Backward, SlideOut>, NoWipe,
     Moved<Horizontal, Backward, SlideOut>},
    {175, "Slide out from bottom", PivotsPushes, Bits24, &Move<Vertical, Forward, SlideOut>, NoWipe,
     Moved<Vertical, Forward, SlideOut>},
    {176, "Slide out from top", PivotsPushes, Bits24, &Move<Vertical, Backward, SlideOut>, NoWipe,
     Moved<Vertical, Backward, SlideOut>},
};

// A row out of place, a number left out, or a row without a name stops the
// build here. That every row has its procedure is left to the catalogue's
// tests: under the sanitizers a function's address is no constant.
constexpr bool RowsAreInNumberOrder() {
  // The loop runs while the program is being compiled, since the only call is in the static_assert
  // below. Its bound comes from the table itself, so a row added at the end is checked without
  // touching this function. Only the number and the name of a row are read; the other fields can
  // hold anything the compiler accepts and still pass.
  for (std::size_t index = 0; index < std::size(kEffects); ++index) {
    // The row at index 0 must carry number 1, the one at index 117 number 118, and so on. If row
    // 57 were left out, index 56 would hold number 58, and 58 is not 57, so the check fails there.
    // A number used twice fails in the same way, because the second copy sits one place too far
    // along. The index is cast to int so that it is compared with the int field as a signed value.
    if (kEffects[index].number != static_cast<int>(index) + 1 || kEffects[index].name.empty()) return false;
  }
  // Reached only when each row has passed, so from here on the rest of the file may take it that
  // number equals index plus one. Both lookups at the end of the file subtract one on the strength
  // of this and do not search the table.
  return true;
}
// This has to stand below the function's body, because a constexpr function can be used in a
// constant expression only once it is defined. It costs nothing at run time. The message does not
// say which row is wrong: look for the first row whose number is not one more than that of the row
// before it, or whose name is empty.
static_assert(RowsAreInNumberOrder(), "every effect has one row, in number order");

}  // namespace

// The count is taken from the table, 176 with the rows above, so it cannot drift from it. A const
// at namespace scope would normally be private to this file; the extern declaration in the header,
// seen first, is what lets other files link to it. The initialiser is a constant expression, so
// the value is in place before any dynamic initialiser runs, but other files see only the
// declaration and cannot use it as an array size or a template argument.
const int kEffectCount = static_cast<int>(std::size(kEffects));

// The view returned points at a string literal, which lives as long as the program, so a caller
// may keep it and has nothing to free. The text is chosen from the family alone; to get it for an
// effect number, look the effect up first and pass the family field of its entry.
std::string_view FamilyName(EffectFamily family) {
  // There is no default case, so compilers that check switches over enumerations can warn when a
  // family is added to the enum and not named here. A default would silence that warning. The bare
  // enumerator names work because of the using enum declarations at the top of the file.
  switch (family) {
    // The one family whose effects form a single run from the first row, 1 to 57. It mixes pixel
    // formats: the four unroll effects, 14, 15, 31 and 32, use Bits32 and the others Bits24, so
    // the family does not tell which format a run needs.
    case StretchSlideReveal: return "Stretch, slide and reveal";
    // Members are scattered through the numbering: 60 to 68, 71 to 79, 86 to 109 and 124 to 127.
    // Code that needs the family of an effect should therefore read it from its row and not test
    // for a range of numbers.
    case BandsShreds: return "Bands, shreds and speckles";
    // Covers 58, 59, 69, 70, 80 to 85, 110 to 118, 144 and 145. All of them are marked Wipe, and
    // 110 alone among them uses Bits32.
    case CurvesSweeps: return "Curves, ellipses, diagonals and sweeps";
    // Covers 150 to 167 without a gap. All are Bits24 and Wipe; they differ in how a frame is
    // drawn on demand, where 150, 151 and 152 use CollectedFrames and the rest Direct.
    case Shapes: return "Shapes";
    // Covers 120 to 123, 129 to 136 and 173 to 176. None is a luma wipe. The four pivots use
    // Bits32, while the pushes, squeezes and slide-outs use Bits24.
    case PivotsPushes: return "Pivots, pushes and slide-outs";
    // Covers 128, 137 to 143 and 146 to 149. This text names how the effects are built, from lists
    // of rectangles, and not what they look like, so blinds and random squares are both found
    // under it.
    case RectangleLists: return "Rectangle lists";
    // Covers 119 and 168 to 172, all Bits32. Whether a luma wipe describes them varies within the
    // family: dissolve and the two random bars are Wipe, while fade, pixelate and channel mix are
    // NoWipe.
    case PixelEffects: return "Pixel effects";
  }
  // Not reached for the seven named families. An enum with uint8_t beneath it can still hold
  // another number, for example 7 after a cast from an integer, and without this return the
  // function would then run off its end, which is undefined behaviour. It also keeps compilers
  // from warning about a path with no result.
  return "";
}

namespace {

// Every interface reports an effect that raises an error in a frame, each
// in its own way, and is tested with a real one: with
// ORVANTA_TEST_RAISING_EFFECT=N in the environment, effect N raises in every
// frame instead of drawing. It is the one way to make an effect fail in a
// program the tests only start (the renderer, melt, gst-launch-1.0,
// Python), and it is read once.
void RaiseOnPurpose(ORVANTA_EFFECT_PARAMS) {
  // Throws before any parameter is used, so nothing has been drawn when the error leaves the
  // function. The parameter list comes from the shared macro because this function is stored in
  // the same proc field as the real effects and must have the same type. The text names the
  // environment variable, so that someone who meets the message in a log can tell it from a real
  // failure and knows what to unset.
  throw std::runtime_error("the effect raised an error on purpose (ORVANTA_TEST_RAISING_EFFECT)");
}

// Gives the number chosen in the environment, or 0 when none was chosen. Effect numbers start at
// 1, so 0 matches no effect and needs no separate test by the caller. The number is not checked
// against the table here: 500 or -3 is returned as it stands and simply never equals a number that
// has passed the range check in LookupEffect.
int32_t RaisingEffect() {
  // The lambda is called on the spot, and its result initialises a static local, so it runs the
  // first time this function is called and not at program start. The language makes that
  // initialisation happen once even if several threads arrive together. A test must set the
  // variable before the first lookup of a valid number in the process; changing it later has no
  // effect, which is why the tests that use it start a program of their own.
  static const int32_t number = [] {
    // The pointer belongs to the environment: it must not be freed, and a later change to the
    // environment may make it stale. It is used up within this lambda and not kept. It is null
    // when the variable is not set.
    const char* text = std::getenv("ORVANTA_TEST_RAISING_EFFECT");
    // The starting value is also the answer when parsing fails, because std::from_chars leaves its
    // output untouched on an error. Left uninitialised, an unset or unreadable variable would
    // return an indeterminate number.
    int32_t chosen = 0;
    // The null test has to come first, as std::strlen may not be given a null pointer. The error
    // code is ignored on purpose of the zero above: "abc" and "99999999999", which does not fit 32
    // bits, both leave 0. Parsing stops at the first character that is not a digit, so "12abc"
    // chooses 12, but leading spaces and a plus sign are not skipped, so " 12" chooses nothing.
    // The locale plays no part.
    if (text != nullptr) std::from_chars(text, text + std::strlen(text), chosen);
    // Only the integer leaves the lambda, so nothing depends on the environment's text once the
    // static is initialised.
    return chosen;
  }();
  // After the first call this is all that happens: no environment access and no parsing, so asking
  // on each lookup stays cheap.
  return number;
}

}  // namespace

// The entry is returned by value, so the caller owns its copy and may change it without touching
// the table or anyone else's entry. The steps go in a fixed order: check the range, copy the row,
// then put in the raising procedure if this is the chosen effect.
std::optional<EffectInfo> LookupEffect(int32_t number) {
  // This must come before the subtraction below. Number 0 would give -1, which becomes a huge
  // index once cast to std::size_t, and 177 would read one row past the end of 176. Returning here
  // also means that a number outside the table never causes the environment to be read.
  if (number < 1 || number > kEffectCount) return std::nullopt;
  // Number 118 reads index 117, the row "Triangular shred". A copy is needed, not a reference,
  // because the next line may replace a field and the table is constant. The name in the copy
  // still points at the literal in the program, so it stays valid however long the entry is kept.
  EffectInfo info = kEffects[static_cast<std::size_t>(number - 1)];
  // Only the procedure is replaced. With the variable set to 119, looking up 119 still gives the
  // name "Fade", Bits32 and NoWipe, and its on_demand field is still the one in the row, so a
  // caller prepares its run just as for the real effect and meets the error when it calls proc.
  // Entries for other numbers are unchanged.
  if (number == RaisingEffect()) info.proc = &RaiseOnPurpose;
  // The entry is wrapped in the optional here, so a result that holds a value always has a number
  // from 1 to kEffectCount.
  return info;
}

// Reads the table directly and not through LookupEffect, so no entry is copied and the environment
// is not consulted. The answers agree all the same, since the raising effect keeps the format of
// its row.
PixelFormat EffectPixelFormat(int32_t number) {
  // Any number gets an answer, so a caller can choose a format before it knows whether the effect
  // exists. The result does not show that the number was bad, because many real effects, 1 among
  // them, give Bits24 too; use LookupEffect to find that out. As above, the test must precede the
  // subtraction.
  if (number < 1 || number > kEffectCount) return Bits24;
  // The format is a property of the row and cannot be worked out from the family or from
  // neighbouring numbers: 110 reads index 109 and gives Bits32, while 111, the same kind of
  // diagonal reveal from another corner, gives Bits24.
  return kEffects[static_cast<std::size_t>(number - 1)].format;
}

}  // namespace orvanta
