// SPDX-License-Identifier: MIT
#pragma once

#include <optional>

#include "orvanta/image.hpp"
#include "platform/bitmap.h"
#include "platform/raster_context.h"

namespace orvanta::api {

// Which bytes of a caller's pixels a working bitmap holds: the colour, or
// the alpha (the fourth byte) spread over every byte of each pixel, so that
// an effect moves, stretches and blends it exactly as it does a colour.
enum class Plane { Colour, Alpha };

// Copies a caller's image into a bitmap of the same size, in the bitmap's
// format. The colour plane takes blue, green and red in the bitmap's channel
// order whatever the image's; the fourth byte comes along from
// 32-bit memory, and is 255 (opaque) where the memory has none. The alpha
// plane reads 255 from memory without a fourth byte. Here and below the rows
// are shared among the context's row threads.
void ImportPlane(const RasterContext& context, const Image& image, Plane plane, Bitmap& bitmap);

// Writes a bitmap back into a caller's image: the colour plane writes blue,
// green and red, and the fourth byte from a 32-bit bitmap; the alpha plane
// writes only the fourth byte (nothing where the memory has none).
void ExportPlane(const RasterContext& context, const Bitmap& bitmap, Plane plane, const Image& image);

// Writes a 24-bit bitmap's colour into 32-bit memory, each pixel's fourth
// byte taken from `fourth_source` (255 where it has none), in one pass.
void ExportColourWithFourth(const RasterContext& context, const Bitmap& bitmap, const Image& fourth_source,
                            const Image& image);

// A bitmap over the image's own memory when the effects can work on it
// directly: pixels of the format's size, gap-free at 32 bits, in either row
// order and either channel order, both of which the bitmap keeps; nothing
// otherwise.
std::optional<Bitmap> BorrowIfUsable(const Image& image, PixelFormat format);

}  // namespace orvanta::api
