// SPDX-License-Identifier: MIT
#pragma once

// Greyscale pictures read for their grey levels at the depth they are
// stored with: wipe pictures, whose levels are times. Binary and plain PGM
// (any maxval up to 65535), PNG of any depth and JPEG, the formats editors
// keep their luma files in. A picture stored as colour is taken when every
// pixel is grey (a colour JPEG's to within its coder's rounding), as
// editors' luma files sometimes are. Only libpng and libjpeg-turbo are
// needed, so that the library can read wipe pictures without the
// renderer's other decoders.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/codec.h"  // DecodeStatus

namespace orvanta {

struct GreyscalePicture {
  DecodeStatus status = DecodeStatus::Ok;
  std::string message;  // one line naming the file, unless Ok
  int32_t width = 0, height = 0;
  int bits = 8;  // what the file stores: 8 or 16 (a PGM of maxval over 255)
  // width * height levels, top row first, scaled to 16 bits as editors
  // read them: level v of maxval m is v * 65536 / (m + 1), so 8-bit levels
  // are v * 256.
  std::vector<uint16_t> values;
};

// Refused, with status and message: a file that cannot be read or
// decoded, a picture with no pixels, and one that is not grey (status
// UnsupportedFormat).
GreyscalePicture DecodeGreyscaleFile(const std::string& path);
GreyscalePicture DecodeGreyscaleMemory(const uint8_t* data, std::size_t size, const std::string& name);

}  // namespace orvanta
