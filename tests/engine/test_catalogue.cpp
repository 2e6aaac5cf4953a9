// SPDX-License-Identifier: MIT
#include "engine/catalogue.h"

#include <set>

#include <gtest/gtest.h>

namespace orvanta {
namespace {

// The effects whose names, formats and families are fixed; the rows of
// effects added after them are free in all three.
constexpr int kFixedEffects = 176;

// Pairs an effect number with the exact text expected for it; the comparison covers spelling, case
// and spaces.
struct NamedEffect {
  int number;
  const char* name;
};

// Numbers 18 and 33 share a name, as do 25 and 34, so a name does not identify an effect. The
// number stored in the entry is checked as well, which would expose a table row in the wrong
// place.
TEST(Catalogue, NamesAreTheEffectsOwnIncludingOddSpellings) {
  const NamedEffect cases[] = {
      {1, "Expand from right"},
      {18, "Expand from bottom"},
      {33, "Expand from bottom"},
      {25, "Expand in from top"},
      {34, "Expand in from top"},
      {76, "Unven shred from bottom"},
      {135, "Push and sqeeze down"},
      {136, "Push and sqeeze up"},
      {146, "Rectangles apear from left and disapear to right"},
      {147, "Rectangles apear from right and disapear to left"},
      {148, "Rectangles apear from up and disapear to bottom"},
      {149, "Rectangles apear from bottom and disapear to up"},
      {168, "Pixelate"},
      {176, "Slide out from top"},
  };
  for (const NamedEffect& effect : cases) {
    const auto info = LookupEffect(effect.number);
    ASSERT_TRUE(info) << effect.number;
    EXPECT_EQ(info->number, effect.number);
    EXPECT_EQ(info->name, effect.name) << effect.number;
  }
}

TEST(Catalogue, ThirtyTwoBitEffectsAreExactlyThePixelMemoryOnesAnd110) {
  const std::set<int> thirty_two = {14, 15, 31, 32, 110, 119, 120, 121, 122, 123, 168, 169, 170, 171, 172};
  // Stops the test before the loop if the catalogue is shorter than the fixed range, since the
  // loop reads entries without checking that they exist.
  ASSERT_GE(kEffectCount, kFixedEffects);
  for (int number = 1; number <= kFixedEffects; ++number) {
    const PixelFormat expected = thirty_two.count(number) ? PixelFormat::Bits32 : PixelFormat::Bits24;
    // The format can be had from two places, and both must agree for a given number.
    EXPECT_EQ(EffectPixelFormat(number), expected) << number;
    EXPECT_EQ(LookupEffect(number)->format, expected) << number;
  }
}

TEST(Catalogue, NumbersOutsideTheCatalogueHaveNoEntry) {
  for (int number : {0, -1, kEffectCount + 1, INT32_MIN, INT32_MAX}) {
    EXPECT_FALSE(LookupEffect(number)) << number;
    // An unknown number has no entry but still gets a format, the 24-bit one, so callers of this
    // function see no failure.
    EXPECT_EQ(EffectPixelFormat(number), PixelFormat::Bits24) << number;
  }
}

TEST(Catalogue, FamiliesFollowTheNumberRanges) {
  struct Range {
    int first, last;
    EffectFamily family;
  };
  const Range ranges[] = {
      {1, 57, EffectFamily::StretchSlideReveal}, {58, 59, EffectFamily::CurvesSweeps},
      {60, 68, EffectFamily::BandsShreds},       {69, 70, EffectFamily::CurvesSweeps},
      {71, 79, EffectFamily::BandsShreds},       {80, 85, EffectFamily::CurvesSweeps},
      {86, 109, EffectFamily::BandsShreds},      {110, 118, EffectFamily::CurvesSweeps},
      {119, 119, EffectFamily::PixelEffects},    {120, 123, EffectFamily::PivotsPushes},
      {124, 127, EffectFamily::BandsShreds},     {128, 128, EffectFamily::RectangleLists},
      {129, 136, EffectFamily::PivotsPushes},    {137, 143, EffectFamily::RectangleLists},
      {144, 145, EffectFamily::CurvesSweeps},    {146, 149, EffectFamily::RectangleLists},
      {150, 167, EffectFamily::Shapes},          {168, 172, EffectFamily::PixelEffects},
      {173, 176, EffectFamily::PivotsPushes},
  };
  int covered = 0;
  for (const Range& range : ranges) {
    for (int number = range.first; number <= range.last; ++number, ++covered) {
      EXPECT_EQ(LookupEffect(number)->family, range.family) << number;
    }
  }
  // The range sizes must add up to 176, so a gap or a doubled number in the table above is noticed
  // unless the two cancel out.
  EXPECT_EQ(covered, kFixedEffects);
}

TEST(Catalogue, EveryEffectHasItsProcedure) {
  // Runs to kEffectCount and not just to the fixed effects, so effects added later need a
  // procedure too.
  for (int number = 1; number <= kEffectCount; ++number) EXPECT_NE(LookupEffect(number)->proc, nullptr) << number;
}

}  // namespace
}  // namespace orvanta
