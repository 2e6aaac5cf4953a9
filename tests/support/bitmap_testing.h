// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/bitmap.h"

namespace orvanta::testing {

// A bitmap whose pixels look random and differ from their neighbours and
// from the pixels of another pattern with a different salt, so a pixel taken
// from the wrong place shows up. About half of the bytes are 0 or 255, which
// saturating and blending code treats specially. At 32 bits the fourth byte
// is patterned too.
Bitmap PatternBitmap(int32_t width, int32_t height, PixelFormat format, uint32_t salt);

// The pattern's value at (x, y), as Bitmap::PixelAt reads it.
uint32_t PatternPixel(int32_t x, int32_t y, PixelFormat format, uint32_t salt);

// The plain hash pattern, without the bias towards 0 and 255, that the
// recorded frame checksums were made from. Only the checksum test uses it:
// changing it would change every recorded frame.
Bitmap ChecksumPatternBitmap(int32_t width, int32_t height, PixelFormat format, uint32_t salt);

// Compares two bitmaps pixel by pixel. On a mismatch it names the first
// differing pixel and the number of differing pixels, and writes the
// expected, the actual and a difference picture as PNG files into
// image-failures/ in the test's working directory, naming them in the
// message. The difference picture shows matching pixels as a dim grey copy
// of the expected one and differing pixels in magenta.
::testing::AssertionResult BitmapsEqual(const Bitmap& expected, const Bitmap& actual);

// Whether two bitmaps have the same shape and pixels, without a message or
// pictures: for a test that expects them to differ, whose passing must not
// leave pictures of a failure behind.
bool SamePixels(const Bitmap& one, const Bitmap& other);

// An expected bitmap built pixel by pixel: expected(x, y) gives the value
// (as PixelAt reads it) for each pixel of a width x height bitmap.
Bitmap BitmapFrom(int32_t width, int32_t height, PixelFormat format,
                  const std::function<uint32_t(int32_t x, int32_t y)>& expected);

}  // namespace orvanta::testing
