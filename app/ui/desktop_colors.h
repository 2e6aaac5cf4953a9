// SPDX-License-Identifier: MIT
#pragma once

#include <QPalette>

namespace orvanta::bench {

// Fills the platform's system colour table from the desktop's palette, so
// that the colour list and the window show the desktop's own colours.
// Indices the palette has no counterpart for keep their defaults.
void TakeSystemColorsFrom(const QPalette& palette);

}  // namespace orvanta::bench
