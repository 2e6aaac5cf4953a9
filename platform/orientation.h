// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "platform/bitmap.h"

namespace orvanta {

// How a camera stored a picture relative to how it is to be seen, numbered
// as the EXIF Orientation tag numbers them: 1 upright, 2 mirrored left to
// right, 3 turned half round, 4 mirrored top to bottom, 5 mirrored across
// the top-left to bottom-right diagonal, 6 to be turned a quarter
// clockwise, 7 mirrored across the other diagonal, 8 to be turned a quarter
// anticlockwise. Phones hold the sensor one way and write 6 or 8 for
// portrait shots rather than turn the pixels.
inline constexpr int kUpright = 1;

// True for the orientations whose upright picture has width and height
// swapped (5 to 8).
bool SwapsSides(int orientation);

// The picture as it is to be seen; anything other than 2 to 8 leaves it as
// it is. Works at 24 and 32 bits; the result has the input's format.
Bitmap Upright(Bitmap stored, int orientation);

}  // namespace orvanta
