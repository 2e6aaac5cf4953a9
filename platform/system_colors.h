// SPDX-License-Identifier: MIT
#pragma once

#include "platform/geometry.h"

namespace orvanta {

// The desktop's standard colour indices 0 to 30 (scroll bar, background,
// active caption, ... button face is 15). The table starts with classic
// desktop defaults; the test bench fills it from the desktop palette.
inline constexpr int kSystemColorCount = 31;

Color GetSysColor(int index);              // 0 for an index outside 0..30
void SetSysColor(int index, Color color);  // ignored outside 0..30

// Settings use negative numbers for system colours: the low byte of the
// value indexes the table. A value of 0 or more is a plain colour already.
Color ResolveColor(int32_t value);

}  // namespace orvanta
