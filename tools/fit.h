// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "platform/bitmap.h"

namespace orvanta::cli {

// Scales the picture to cover width x height and crops the middle: what a
// slideshow does with a photo of another shape. Resampling is Lanczos-3
// when shrinking, cubic when enlarging (see resample.h). The result is
// 24-bit.
Bitmap FitToCover(const Bitmap& picture, int32_t width, int32_t height);

}  // namespace orvanta::cli
