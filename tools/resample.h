// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "platform/bitmap.h"

namespace orvanta::cli {

// The part of `source` whose top-left corner is at (left, top), in source
// pixels, sampled every `step` source pixels into width x height pixels of
// 24 bits. Shrinking (step > 1) filters with Lanczos-3 widened to the step,
// so every source pixel counts; enlarging interpolates with the Catmull-Rom
// cubic. Beyond the source's edges its edge pixels repeat.
//
// Both passes run in fixed point (weights of 14 bits, 6 fraction bits kept
// between the passes), one result row at a time so the rows in between
// stay in cache: within half a level of a double-precision filter.
Bitmap Resample(const Bitmap& source, double left, double top, double step, int32_t width, int32_t height);

}  // namespace orvanta::cli
