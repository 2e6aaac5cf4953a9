// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "platform/bitmap.h"

namespace orvanta::cli {

inline constexpr int kGlyphWidth = 3;  // in font pixels
inline constexpr int kGlyphHeight = 5;

// Writes "#" and the number's decimal digits at (x, y), each font pixel a
// scale x scale block of colour 0x00BBGGRR, clipped to the bitmap. Returns
// the width drawn.
int32_t DrawFrameNumber(Bitmap& bitmap, int32_t x, int32_t y, int number, int scale, uint32_t colour);

}  // namespace orvanta::cli
