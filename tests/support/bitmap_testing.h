#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/bitmap.h"

namespace orvanta::testing {

// A bitmap whose every pixel differs from its neighbours and from the
// pixels of another pattern with a different salt, so a pixel taken from the
// wrong place shows up. At 32 bits the fourth byte is patterned too.
Bitmap PatternBitmap(int32_t width, int32_t height, PixelFormat format, uint32_t salt);

// The pattern's value at (x, y), as Bitmap::PixelAt reads it.
uint32_t PatternPixel(int32_t x, int32_t y, PixelFormat format, uint32_t salt);

// Compares two bitmaps pixel by pixel. On a mismatch it names the first
// differing pixel and the number of differing pixels.
::testing::AssertionResult BitmapsEqual(const Bitmap& expected, const Bitmap& actual);

// An expected bitmap built pixel by pixel: expected(x, y) gives the value
// (as PixelAt reads it) for each pixel of a width x height bitmap.
Bitmap BitmapFrom(int32_t width, int32_t height, PixelFormat format,
                  const std::function<uint32_t(int32_t x, int32_t y)>& expected);

}  // namespace orvanta::testing
