// SPDX-License-Identifier: MIT
#include "app/logic/color_rows.h"

#include "platform/system_colors.h"

namespace orvanta::bench {
namespace {

using Source = ColorRowDefinition::Source;

// Defines the background colour list as a constant table and turns it into rows of name and colour
// value on request. Three small builders tag each row with its source, and ResolveColorRows uses
// that tag to decide whether the value is already final or must be looked up.
constexpr ColorRowDefinition Plain(std::string_view name, uint32_t red, uint32_t green, uint32_t blue) {
  // Red lands in the lowest byte: Cream (255, 251, 240) becomes 0x00F0FBFF. Each part must stay
  // within 0 to 255, or it spills into the next one.
  return {name, Source::Plain, red | green << 8 | blue << 16};
}
constexpr ColorRowDefinition System(std::string_view name, uint32_t index) { return {name, Source::System, index}; }
constexpr ColorRowDefinition Special(std::string_view name, uint32_t value) { return {name, Source::Special, value}; }

}  // namespace

// Keep kColorRowCount equal to the number of rows: too many fail to compile, but too few leave
// rows at the end with an empty name and the value 0.
const std::array<ColorRowDefinition, kColorRowCount> kColorRows{{
    Plain("Black", 0, 0, 0),
    Plain("Maroon", 128, 0, 0),
    Plain("Green", 0, 128, 0),
    Plain("Olive", 128, 128, 0),
    Plain("Navy", 0, 0, 128),
    Plain("Purple", 128, 0, 128),
    Plain("Teal", 0, 128, 128),
    Plain("Gray", 128, 128, 128),
    Plain("Silver", 192, 192, 192),
    Plain("Red", 255, 0, 0),
    Plain("Lime", 0, 255, 0),
    Plain("Yellow", 255, 255, 0),
    Plain("Blue", 0, 0, 255),
    Plain("Fuchsia", 255, 0, 255),
    Plain("Aqua", 0, 255, 255),
    Plain("White", 255, 255, 255),
    Plain("MoneyGreen", 192, 220, 192),
    Plain("SkyBlue", 166, 202, 240),
    Plain("Cream", 255, 251, 240),
    Plain("MedGray", 160, 160, 164),
    System("ActiveBorder", 10),
    System("ActiveCaption", 2),
    System("AppWorkSpace", 12),
    System("Background", 1),
    System("BtnFace", 15),
    System("BtnHighlight", 20),
    System("BtnShadow", 16),
    System("BtnText", 18),
    System("CaptionText", 9),
    Special("Default", 0x20000000u),
    System("GrayText", 17),
    System("Highlight", 13),
    System("HighlightText", 14),
    System("InactiveBorder", 11),
    System("InactiveCaption", 3),
    System("InactiveCaptionText", 19),
    System("InfoBk", 24),
    System("InfoText", 23),
    System("Menu", 4),
    System("MenuText", 7),
    Special("None", 0x1FFFFFFFu),
    System("ScrollBar", 0),
    System("3DDkShadow", 21),
    System("3DLight", 22),
    System("Window", 5),
    System("WindowFrame", 6),
    System("WindowText", 8),
}};

std::vector<ColorRow> ResolveColorRows() {
  std::vector<ColorRow> rows;
  rows.reserve(kColorRows.size());
  for (const ColorRowDefinition& row : kColorRows) {
    // Only a System value is an index, so Window asks for system colour 5; Special takes the same
    // path as Plain, and Default reports 0x20000000 unchanged.
    const uint32_t color = row.source == Source::System ? GetSysColor(static_cast<int>(row.value)) : row.value;
    rows.push_back({row.name, color});
  }
  return rows;
}

}  // namespace orvanta::bench
