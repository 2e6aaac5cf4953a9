// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

#include "platform/bitmap.h"

namespace orvanta::testing {

// Resampling in double precision, written straight from the filters'
// definitions: Lanczos-3 widened to the step when shrinking, Catmull-Rom
// when enlarging, edges repeated; result pixel (x, y) is centred on source
// point (left + (x + 0.5) * step_x, top + (y + 0.5) * step_y). The fixed-
// point resampler and the libraries it was chosen over are held against it.
// Blue, green, red per pixel, rows top-down, not rounded.
std::vector<double> ReferenceResample(const Bitmap& source, double left, double top, double step_x, double step_y,
                                      int32_t width, int32_t height);

// Peak signal-to-noise ratio in dB of a 24- or 32-bit bitmap's colour
// bytes against a reference of the same size; infinity when equal.
double Psnr(const Bitmap& image, const std::vector<double>& reference);

}  // namespace orvanta::testing
