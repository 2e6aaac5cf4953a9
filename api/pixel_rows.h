// SPDX-License-Identifier: MIT
#pragma once

#include <optional>

#include "orvanta/image.hpp"
#include "platform/bitmap.h"
#include "platform/raster_context.h"

namespace orvanta::api {

// Which channels of a caller's pixels a working bitmap holds: the colour,
// or the alpha (the fourth channel) spread over every channel of each
// pixel, so that an effect moves, stretches and blends it exactly as it does
// a colour.
enum class Plane { Colour, Alpha };

// Copies a caller's image into a bitmap of the same size, in the bitmap's
// format: each channel widened x 257 or rounded to the nearest 8-bit value
// where the depths differ. The colour plane takes blue, green and red in the
// bitmap's channel order whatever the image's; the fourth channel comes
// along from four-channel memory, and is opaque where the memory has none.
// The alpha plane reads opaque from memory without a fourth channel. Here
// and below the rows are shared among the context's row threads.
void ImportPlane(const RasterContext& context, const Image& image, Plane plane, Bitmap& bitmap);

// Writes a bitmap back into a caller's image, converting the depth as
// above: the colour plane writes blue, green and red, and the fourth channel
// from a four-channel bitmap; the alpha plane writes only the fourth channel
// (nothing where the memory has none).
void ExportPlane(const RasterContext& context, const Bitmap& bitmap, Plane plane, const Image& image);

// Writes a three-channel bitmap's colour into four-channel memory, each
// pixel's fourth channel taken from `fourth_source` (opaque where it has
// none), in one pass.
void ExportColourWithFourth(const RasterContext& context, const Bitmap& bitmap, const Image& fourth_source,
                            const Image& image);

// A bitmap over the image's own memory when the effects can work on it
// directly: pixels of the format's size and depth, gap-free with four
// channels, in either row order and either channel order, both of which the
// bitmap keeps; nothing otherwise.
std::optional<Bitmap> BorrowIfUsable(const Image& image, PixelFormat format);

}  // namespace orvanta::api
