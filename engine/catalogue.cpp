#include "engine/catalogue.h"

#include <array>

#include "engine/effects/bands_shreds.h"
#include "engine/effects/curves_sweeps.h"
#include "engine/effects/pivots_pushes.h"
#include "engine/effects/pixel_effects.h"
#include "engine/effects/rectangle_lists.h"
#include "engine/effects/shapes.h"
#include "engine/effects/stretch_slide_reveal.h"

namespace orvanta {
namespace {

struct CatalogueRow {
  std::string_view name;
  EffectFamily family;
  PixelFormat format;
};

using F = EffectFamily;
constexpr PixelFormat B24 = PixelFormat::Bits24;
constexpr PixelFormat B32 = PixelFormat::Bits32;

// Names are the effects' own, odd spellings and repeated names included: the
// number, not the name, identifies an effect. The 32-bit effects are those
// that work on pixel memory, plus 110.
constexpr std::array<CatalogueRow, kEffectCount> kRows{{
    {"Expand from right", F::StretchSlideReveal, B24},  // 1
    {"Expand from left", F::StretchSlideReveal, B24},  // 2
    {"Slide in from right", F::StretchSlideReveal, B24},  // 3
    {"Slide in from left", F::StretchSlideReveal, B24},  // 4
    {"Reveal from left", F::StretchSlideReveal, B24},  // 5
    {"Reveal from right", F::StretchSlideReveal, B24},  // 6
    {"Expand in from right", F::StretchSlideReveal, B24},  // 7
    {"Expand in from left", F::StretchSlideReveal, B24},  // 8
    {"Expand in to middle", F::StretchSlideReveal, B24},  // 9
    {"Expand out from middle", F::StretchSlideReveal, B24},  // 10
    {"Reveal out from middle", F::StretchSlideReveal, B24},  // 11
    {"Reveal in from sides", F::StretchSlideReveal, B24},  // 12
    {"Expand in from sides", F::StretchSlideReveal, B24},  // 13
    {"Unroll from left", F::StretchSlideReveal, B32},  // 14
    {"Unroll from right", F::StretchSlideReveal, B32},  // 15
    {"Build up from right", F::StretchSlideReveal, B24},  // 16
    {"Build up from left", F::StretchSlideReveal, B24},  // 17
    {"Expand from bottom", F::StretchSlideReveal, B24},  // 18
    {"Expand from top", F::StretchSlideReveal, B24},  // 19
    {"Slide in from bottom", F::StretchSlideReveal, B24},  // 20
    {"Slide in from top", F::StretchSlideReveal, B24},  // 21
    {"Reveal from top", F::StretchSlideReveal, B24},  // 22
    {"Reveal from bottom", F::StretchSlideReveal, B24},  // 23
    {"Expand in from bottom", F::StretchSlideReveal, B24},  // 24
    {"Expand in from top", F::StretchSlideReveal, B24},  // 25
    {"Expand in to middle (horizontal)", F::StretchSlideReveal, B24},  // 26
    {"Expand out from middle (horizontal)", F::StretchSlideReveal, B24},  // 27
    {"Reveal from middle (horizontal)", F::StretchSlideReveal, B24},  // 28
    {"Slide in from top and bottom", F::StretchSlideReveal, B24},  // 29
    {"Expand in from top and bottom", F::StretchSlideReveal, B24},  // 30
    {"Unroll from top", F::StretchSlideReveal, B32},  // 31
    {"Unroll from bottom", F::StretchSlideReveal, B32},  // 32
    {"Expand from bottom", F::StretchSlideReveal, B24},  // 33
    {"Expand in from top", F::StretchSlideReveal, B24},  // 34
    {"Expand from bottom right", F::StretchSlideReveal, B24},  // 35
    {"Expand from top right", F::StretchSlideReveal, B24},  // 36
    {"Expand from top left", F::StretchSlideReveal, B24},  // 37
    {"Expand from bottom left", F::StretchSlideReveal, B24},  // 38
    {"Slide in from bottom right", F::StretchSlideReveal, B24},  // 39
    {"Slide in from top right", F::StretchSlideReveal, B24},  // 40
    {"Slide in from top left", F::StretchSlideReveal, B24},  // 41
    {"Slide in from bottom left", F::StretchSlideReveal, B24},  // 42
    {"Reveal from top left", F::StretchSlideReveal, B24},  // 43
    {"Reveal from bottom left", F::StretchSlideReveal, B24},  // 44
    {"Reveal from bottom right", F::StretchSlideReveal, B24},  // 45
    {"Reveal from top right", F::StretchSlideReveal, B24},  // 46
    {"Appear and Contract to top left", F::StretchSlideReveal, B24},  // 47
    {"Appear and Contract to bottom left", F::StretchSlideReveal, B24},  // 48
    {"Appear and Contract to bottom right", F::StretchSlideReveal, B24},  // 49
    {"Appear and Contract to top right", F::StretchSlideReveal, B24},  // 50
    {"Appear and Contract to middle", F::StretchSlideReveal, B24},  // 51
    {"Expand out from centre", F::StretchSlideReveal, B24},  // 52
    {"Reveal out from centre", F::StretchSlideReveal, B24},  // 53
    {"Reveal in to centre", F::StretchSlideReveal, B24},  // 54
    {"Quarters Reveal in to middle", F::StretchSlideReveal, B24},  // 55
    {"Quarters Expand to middle", F::StretchSlideReveal, B24},  // 56
    {"Quarters Slide in to middle", F::StretchSlideReveal, B24},  // 57
    {"Curved Reveal from left", F::CurvesSweeps, B24},  // 58
    {"Curved Reveal from right", F::CurvesSweeps, B24},  // 59
    {"Bars in from right", F::BandsShreds, B24},  // 60
    {"Bars in from left", F::BandsShreds, B24},  // 61
    {"Bars left then right", F::BandsShreds, B24},  // 62
    {"Bars right then left", F::BandsShreds, B24},  // 63
    {"Bars from both sides", F::BandsShreds, B24},  // 64
    {"Uneven shred from right", F::BandsShreds, B24},  // 65
    {"Uneven shred from left", F::BandsShreds, B24},  // 66
    {"Uneven shred out from middle (horizontal)", F::BandsShreds, B24},  // 67
    {"Uneven shred in to middle (horizontal)", F::BandsShreds, B24},  // 68
    {"Curved Reveal from top", F::CurvesSweeps, B24},  // 69
    {"Curved Reveal from bottom", F::CurvesSweeps, B24},  // 70
    {"Bars from bottom", F::BandsShreds, B24},  // 71
    {"Bars from top", F::BandsShreds, B24},  // 72
    {"Bars top then bottom", F::BandsShreds, B24},  // 73
    {"Bars bottom then top", F::BandsShreds, B24},  // 74
    {"Bars from top and bottom", F::BandsShreds, B24},  // 75
    {"Unven shred from bottom", F::BandsShreds, B24},  // 76
    {"Uneven shred from top", F::BandsShreds, B24},  // 77
    {"Uneven shred from horizon", F::BandsShreds, B24},  // 78
    {"Uneven shred in to horizon", F::BandsShreds, B24},  // 79
    {"Curved reveal from top left", F::CurvesSweeps, B24},  // 80
    {"Curved reveal from top right", F::CurvesSweeps, B24},  // 81
    {"Curved reveal from bottom left", F::CurvesSweeps, B24},  // 82
    {"Curved reveal from bottom right", F::CurvesSweeps, B24},  // 83
    {"Elliptic reveal out from centre", F::CurvesSweeps, B24},  // 84
    {"Elliptic reveal in to centre", F::CurvesSweeps, B24},  // 85
    {"Criss Cross reveal from bottom right", F::BandsShreds, B24},  // 86
    {"Criss Cross reveal from top right", F::BandsShreds, B24},  // 87
    {"Criss Cross reveal from bottom left", F::BandsShreds, B24},  // 88
    {"Criss Cross reveal from top left", F::BandsShreds, B24},  // 89
    {"Criss Cross reveal bounce from top left", F::BandsShreds, B24},  // 90
    {"Criss Cross reveal bounce from bottom left", F::BandsShreds, B24},  // 91
    {"Criss Cross reveal bounce from top right", F::BandsShreds, B24},  // 92
    {"Criss Cross reveal bounce from bottom right", F::BandsShreds, B24},  // 93
    {"Criss Cross reveal from right top and bottom", F::BandsShreds, B24},  // 94
    {"Criss Cross reveal from left top and bottom", F::BandsShreds, B24},  // 95
    {"Criss Cross reveal from left right and bottom", F::BandsShreds, B24},  // 96
    {"Criss Cross reveal from left right and top", F::BandsShreds, B24},  // 97
    {"Criss Cross reveal from top left right and bottom", F::BandsShreds, B24},  // 98
    {"Criss Cross reveal from bottom left top right", F::BandsShreds, B24},  // 99
    {"Uneven shred from bottom and right", F::BandsShreds, B24},  // 100
    {"Uneven shred from top and right", F::BandsShreds, B24},  // 101
    {"Uneven shred from bottom and left", F::BandsShreds, B24},  // 102
    {"Uneven shred from top and left", F::BandsShreds, B24},  // 103
    {"Uneven shred from horizon and right", F::BandsShreds, B24},  // 104
    {"Uneven shred from horizon and left", F::BandsShreds, B24},  // 105
    {"Uneven shred from bottom and vert middle", F::BandsShreds, B24},  // 106
    {"Uneven shred from top and vert middle", F::BandsShreds, B24},  // 107
    {"Uneven shred from centre", F::BandsShreds, B24},  // 108
    {"Uneven shred to centre", F::BandsShreds, B24},  // 109
    {"Reveal diagonal from top left", F::CurvesSweeps, B32},  // 110
    {"Reveal diagonal from top right", F::CurvesSweeps, B24},  // 111
    {"Reveal diagonal from bottom left", F::CurvesSweeps, B24},  // 112
    {"Reveal diagonal from bottom right", F::CurvesSweeps, B24},  // 113
    {"Diagonal sweep from top left bottom right anticlockwise", F::CurvesSweeps, B24},  // 114
    {"Diagonal sweep from top left bottom right clockwise", F::CurvesSweeps, B24},  // 115
    {"Starburst clockwise from center", F::CurvesSweeps, B24},  // 116
    {"Starburst anticlockwise from center", F::CurvesSweeps, B24},  // 117
    {"Triangular shred", F::CurvesSweeps, B24},  // 118
    {"Fade", F::PixelEffects, B32},  // 119
    {"Pivot from top left", F::PivotsPushes, B32},  // 120
    {"Pivot from bottom left", F::PivotsPushes, B32},  // 121
    {"Pivot from top right", F::PivotsPushes, B32},  // 122
    {"Pivot from bottom right", F::PivotsPushes, B32},  // 123
    {"Speckle appear from right", F::BandsShreds, B24},  // 124
    {"Speckle appear from left", F::BandsShreds, B24},  // 125
    {"Speckle appear from bottom", F::BandsShreds, B24},  // 126
    {"Speckle appear from top", F::BandsShreds, B24},  // 127
    {"Random squares appear", F::RectangleLists, B24},  // 128
    {"Push right", F::PivotsPushes, B24},  // 129
    {"Push left", F::PivotsPushes, B24},  // 130
    {"Push and squeeze right", F::PivotsPushes, B24},  // 131
    {"Push and squeeze left", F::PivotsPushes, B24},  // 132
    {"Push down", F::PivotsPushes, B24},  // 133
    {"Push up", F::PivotsPushes, B24},  // 134
    {"Push and sqeeze down", F::PivotsPushes, B24},  // 135
    {"Push and sqeeze up", F::PivotsPushes, B24},  // 136
    {"Blind vertically", F::RectangleLists, B24},  // 137
    {"Blind horizontally", F::RectangleLists, B24},  // 138
    {"Uneven blind from left", F::RectangleLists, B24},  // 139
    {"Uneven blind from right", F::RectangleLists, B24},  // 140
    {"Uneven blind from top", F::RectangleLists, B24},  // 141
    {"Uneven blind from bottom", F::RectangleLists, B24},  // 142
    {"Rectangular shred", F::RectangleLists, B24},  // 143
    {"Sweep clockwise", F::CurvesSweeps, B24},  // 144
    {"Sweep anticlockwise", F::CurvesSweeps, B24},  // 145
    {"Rectangles apear from left and disapear to right", F::RectangleLists, B24},  // 146
    {"Rectangles apear from right and disapear to left", F::RectangleLists, B24},  // 147
    {"Rectangles apear from up and disapear to bottom", F::RectangleLists, B24},  // 148
    {"Rectangles apear from bottom and disapear to up", F::RectangleLists, B24},  // 149
    {"Rotational rectangle in center", F::Shapes, B24},  // 150
    {"Rotational star in center", F::Shapes, B24},  // 151
    {"Spiral rectangle", F::Shapes, B24},  // 152
    {"Circular shred", F::Shapes, B24},  // 153
    {"Reveal V from left", F::Shapes, B24},  // 154
    {"Reveal V from right", F::Shapes, B24},  // 155
    {"Reveal V from top", F::Shapes, B24},  // 156
    {"Reveal V from bottom", F::Shapes, B24},  // 157
    {"Bow Tie Horizontal", F::Shapes, B24},  // 158
    {"Bow Tie Vertical", F::Shapes, B24},  // 159
    {"Diagonal Cross In", F::Shapes, B24},  // 160
    {"Diagonal Cross Out", F::Shapes, B24},  // 161
    {"Zigzag Horizontal", F::Shapes, B24},  // 162
    {"Zigzag Vertical", F::Shapes, B24},  // 163
    {"Diamond shred", F::Shapes, B24},  // 164
    {"Reveal diamond out from centre", F::Shapes, B24},  // 165
    {"Reveal diamond in to centre", F::Shapes, B24},  // 166
    {"Diagonal Box Out", F::Shapes, B24},  // 167
    {"Pixelate", F::PixelEffects, B32},  // 168
    {"Dissolve", F::PixelEffects, B32},  // 169
    {"Random Bars Horizontal", F::PixelEffects, B32},  // 170
    {"Random Bars Vertical", F::PixelEffects, B32},  // 171
    {"Channel Mix", F::PixelEffects, B32},  // 172
    {"Slide out from right", F::PivotsPushes, B24},  // 173
    {"Slide out from left", F::PivotsPushes, B24},  // 174
    {"Slide out from bottom", F::PivotsPushes, B24},  // 175
    {"Slide out from top", F::PivotsPushes, B24},  // 176
}};

struct Procedures {
  std::array<TEffectProc, kEffectCount + 1> proc{};
  // Kept apart from the pointers: comparing function addresses is not a
  // constant expression under every compiler setting.
  std::array<bool, kEffectCount + 1> placed{};
};

template <std::size_t N>
constexpr void Place(Procedures& procedures, const std::array<FamilyMember, N>& members, EffectFamily family) {
  for (const FamilyMember& member : members) {
    // A member listed in the wrong family, twice, or outside 1 to 176 stops
    // the build here.
    if (member.number < 1 || member.number > kEffectCount || kRows[member.number - 1].family != family ||
        procedures.placed[member.number]) {
      throw "effect member does not match the catalogue";
    }
    procedures.proc[member.number] = member.proc;
    procedures.placed[member.number] = true;
  }
}

constexpr std::array<TEffectProc, kEffectCount + 1> BuildProcedures() {
  Procedures procedures;
  Place(procedures, kStretchSlideRevealMembers, F::StretchSlideReveal);
  Place(procedures, kBandsShredsMembers, F::BandsShreds);
  Place(procedures, kCurvesSweepsMembers, F::CurvesSweeps);
  Place(procedures, kShapesMembers, F::Shapes);
  Place(procedures, kPivotsPushesMembers, F::PivotsPushes);
  Place(procedures, kRectangleListsMembers, F::RectangleLists);
  Place(procedures, kPixelEffectsMembers, F::PixelEffects);
  return procedures.proc;
}

constexpr std::array<TEffectProc, kEffectCount + 1> kProcedures = BuildProcedures();

}  // namespace

std::string_view FamilyName(EffectFamily family) {
  switch (family) {
    case F::StretchSlideReveal: return "Stretch, slide and reveal";
    case F::BandsShreds: return "Bands, shreds and speckles";
    case F::CurvesSweeps: return "Curves, ellipses, diagonals and sweeps";
    case F::Shapes: return "Shapes";
    case F::PivotsPushes: return "Pivots, pushes and slide-outs";
    case F::RectangleLists: return "Rectangle lists";
    case F::PixelEffects: return "Pixel effects";
  }
  return "";
}

std::optional<EffectInfo> LookupEffect(int32_t number) {
  if (number < 1 || number > kEffectCount) return std::nullopt;
  const CatalogueRow& row = kRows[number - 1];
  return EffectInfo{number, row.name, row.family, row.format, kProcedures[number]};
}

PixelFormat EffectPixelFormat(int32_t number) {
  if (number < 1 || number > kEffectCount) return B24;
  return kRows[number - 1].format;
}

}  // namespace orvanta
