// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>

namespace orvanta {

// The Orientation tag (1 to 8, see orientation.h) of an EXIF block, which is
// laid out as a little TIFF file, with or without the "Exif\0\0" that JPEG
// puts before it. kUpright when the block has no such tag, a value outside 1
// to 8, or is cut short: a damaged tag never stops a picture from showing.
int ExifOrientation(std::span<const uint8_t> exif);

// The orientation the EXIF segment of a JPEG file gives, looked for among
// the segments before the first scan.
int JpegOrientation(std::span<const uint8_t> jpeg);

}  // namespace orvanta
