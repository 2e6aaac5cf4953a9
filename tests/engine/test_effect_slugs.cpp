// SPDX-License-Identifier: MIT
#include "engine/effect_slugs.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/catalogue.h"

namespace orvanta {
namespace {

TEST(EffectSlugs, LowercaseWordsJoinedByDashesSpeltRightAndTellingRepeatedNamesApart) {
  struct Case {
    int number;
    const char* slug;
  };
  // Pairs such as 18 and 33, or 25 and 34, would collide if told apart by direction alone, so
  // their leading words differ. Others, such as 76 and 146, are spelt right where the effect's
  // name may not be.
  for (const Case c : {
           Case{1, "expand-from-right"},
           Case{16, "build-up-from-right"},
           Case{18, "expand-from-bottom"},
           Case{33, "build-up-from-bottom"},
           Case{25, "expand-in-from-top"},
           Case{34, "build-up-from-top"},
           Case{26, "expand-in-to-middle-horizontal"},
           Case{76, "uneven-shred-from-bottom"},
           Case{84, "elliptic-reveal-out-from-centre"},
           Case{89, "criss-cross-reveal-from-top-left"},
           Case{124, "speckle-appear-from-right"},
           Case{135, "push-and-squeeze-down"},
           Case{136, "push-and-squeeze-up"},
           Case{146, "rectangles-appear-from-left-and-disappear-to-right"},
           Case{147, "rectangles-appear-from-right-and-disappear-to-left"},
           Case{148, "rectangles-appear-from-up-and-disappear-to-bottom"},
           Case{149, "rectangles-appear-from-bottom-and-disappear-to-up"},
           Case{176, "slide-out-from-top"},
       }) {
    EXPECT_EQ(EffectSlug(c.number), c.slug) << c.number;
    // The same slug must also lead back to the number, so the table checks both directions.
    EXPECT_EQ(EffectFromText(c.slug), c.number) << c.slug;
  }
  // The names themselves keep their letters.
  EXPECT_EQ(LookupEffect(76)->name, "Unven shred from bottom");
  // Two effects share this name, so a slug made from the name alone could not tell them apart.
  EXPECT_EQ(LookupEffect(33)->name, LookupEffect(18)->name);
  // Numbers just outside 1 to kEffectCount give an empty slug rather than a failure.
  for (const int number : {0, -1, kEffectCount + 1}) EXPECT_EQ(EffectSlug(number), "") << number;
}

TEST(EffectSlugs, EverySlugIsDistinctWellFormedAndNamesItsEffect) {
  std::set<std::string> seen;
  for (int number = 1; number <= kEffectCount; ++number) {
    const std::string slug(EffectSlug(number));
    // Stops the test here on an empty slug, since front() and back() below need at least one
    // character.
    ASSERT_FALSE(slug.empty()) << number;
    // insert reports false in second when an earlier effect already has this slug.
    EXPECT_TRUE(seen.insert(slug).second) << slug;
    EXPECT_NE(slug.front(), '-') << slug;
    EXPECT_NE(slug.back(), '-') << slug;
    // Together with the two checks on the ends, this leaves dashes only singly between words.
    EXPECT_EQ(slug.find("--"), std::string::npos) << slug;
    for (const char c : slug) EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-') << slug;
    EXPECT_EQ(EffectFromText(slug), number) << slug;
  }
}

// Command lines and saved projects may carry the slugs of earlier versions.
TEST(EffectSlugs, FormerSlugsStillNameTheirEffects) {
  struct Case {
    const char* former;
    int number;
  };
  // Two kinds of former slug: a "-2" that marked the second effect of a shared name, and words
  // spelt as in the effect's name.
  for (const Case c : {
           Case{"expand-from-bottom-2", 33},
           Case{"expand-in-from-top-2", 34},
           Case{"unven-shred-from-bottom", 76},
           Case{"push-and-sqeeze-down", 135},
           Case{"push-and-sqeeze-up", 136},
           Case{"rectangles-apear-from-left-and-disapear-to-right", 146},
           Case{"rectangles-apear-from-right-and-disapear-to-left", 147},
           Case{"rectangles-apear-from-up-and-disapear-to-bottom", 148},
           Case{"rectangles-apear-from-bottom-and-disapear-to-up", 149},
       }) {
    EXPECT_EQ(EffectFromText(c.former), c.number) << c.former;
    // A former slug is only read, never given out: 33 is found from "expand-from-bottom-2" but its
    // own slug is "build-up-from-bottom".
    EXPECT_NE(EffectSlug(c.number), c.former) << c.former;
  }
}

TEST(EffectSlugs, NumbersAsTextAndNothingElse) {
  EXPECT_EQ(EffectFromText("1"), 1);
  EXPECT_EQ(EffectFromText(std::to_string(kEffectCount)), kEffectCount);
  // The whole text must match: a number out of range, with a sign, a leading space or trailing
  // letters is refused, and so are a displayed name and the mere beginning of a slug. The "-2"
  // ending is no general rule either, as "expand-from-right-2" names nothing.
  for (const std::string& text :
       {std::string(""), std::string("0"), std::to_string(kEffectCount + 1), std::string("-3"), std::string("12x"),
        std::string(" 12"), std::string("Expand from right"), std::string("expand-from-right-2"),
        std::string("expand")}) {
    EXPECT_EQ(EffectFromText(text), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace orvanta
