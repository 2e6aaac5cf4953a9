// SPDX-License-Identifier: MIT
#include "app/ui/desktop_colors.h"

#include <array>

#include "app/ui/bitmap_image.h"
#include "platform/system_colors.h"

namespace orvanta::bench {
namespace {

struct PaletteSource {
  int index;  // system colour index
  QPalette::ColorGroup group;
  QPalette::ColorRole role;
};

constexpr std::array<PaletteSource, 24> kPaletteSources{{
    {0, QPalette::Active, QPalette::Button},              // scroll bar
    {2, QPalette::Active, QPalette::Highlight},           // active caption
    {3, QPalette::Active, QPalette::Dark},                // inactive caption
    {4, QPalette::Active, QPalette::Window},              // menu
    {5, QPalette::Active, QPalette::Base},                // window
    {6, QPalette::Active, QPalette::Shadow},              // window frame
    {7, QPalette::Active, QPalette::WindowText},          // menu text
    {8, QPalette::Active, QPalette::Text},                // window text
    {9, QPalette::Active, QPalette::HighlightedText},     // caption text
    {10, QPalette::Active, QPalette::Window},             // active border
    {11, QPalette::Inactive, QPalette::Window},           // inactive border
    {12, QPalette::Active, QPalette::Dark},               // application workspace
    {13, QPalette::Active, QPalette::Highlight},          // highlight
    {14, QPalette::Active, QPalette::HighlightedText},    // highlight text
    {15, QPalette::Active, QPalette::Button},             // button face
    {16, QPalette::Active, QPalette::Dark},               // button shadow
    {17, QPalette::Disabled, QPalette::Text},             // grey text
    {18, QPalette::Active, QPalette::ButtonText},         // button text
    {19, QPalette::Inactive, QPalette::HighlightedText},  // inactive caption text
    {20, QPalette::Active, QPalette::Light},              // button highlight
    {21, QPalette::Active, QPalette::Shadow},             // dark 3-D shadow
    {22, QPalette::Active, QPalette::Midlight},           // 3-D light
    {23, QPalette::Active, QPalette::ToolTipText},        // tooltip text
    {24, QPalette::Active, QPalette::ToolTipBase},        // tooltip background
}};

}  // namespace

void TakeSystemColorsFrom(const QPalette& palette) {
  for (const PaletteSource& source : kPaletteSources) {
    SetSysColor(source.index, ColorOf(palette.color(source.group, source.role)));
  }
}

}  // namespace orvanta::bench
