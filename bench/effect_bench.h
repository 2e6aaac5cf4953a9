// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <initializer_list>

#include "platform/bitmap.h"

namespace orvanta::bench {

// A picture whose bytes vary along rows and down columns, so that no
// effect meets a uniform block it could skip; salt tells two apart.
Bitmap Gradient(int32_t width, int32_t height, PixelFormat format, int salt);

// Registers, for each effect number, a benchmark that draws the frames of a
// whole run (step 4, no pause) at width x height and reports the time per
// frame, and once per process a benchmark that copies one 32-bit frame of
// the same size with memcpy, so both figures come from the same run.
void RegisterEffectBenchmarks(std::initializer_list<int> effects, int width = 1920, int height = 1080);

}  // namespace orvanta::bench
