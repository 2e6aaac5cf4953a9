// SPDX-License-Identifier: MIT
#include "platform/exif_orientation.h"

#include <cstring>

#include "platform/orientation.h"

namespace orvanta {
namespace {

constexpr uint8_t kExifPrefix[] = {'E', 'x', 'i', 'f', 0, 0};
constexpr uint16_t kOrientationTag = 0x0112;
constexpr uint16_t kShortType = 3;

bool StartsWith(std::span<const uint8_t> bytes, std::span<const uint8_t> prefix) {
  return bytes.size() >= prefix.size() && std::memcmp(bytes.data(), prefix.data(), prefix.size()) == 0;
}

// Reads the block's numbers in the byte order its header names.
struct TiffReader {
  std::span<const uint8_t> bytes;
  bool big_endian;

  bool Has(std::size_t offset, std::size_t count) const {
    return offset <= bytes.size() && count <= bytes.size() - offset;
  }
  uint16_t Short(std::size_t offset) const {
    const uint8_t* at = bytes.data() + offset;
    return big_endian ? static_cast<uint16_t>(at[0] << 8 | at[1]) : static_cast<uint16_t>(at[1] << 8 | at[0]);
  }
  uint32_t Long(std::size_t offset) const {
    return big_endian ? static_cast<uint32_t>(Short(offset)) << 16 | Short(offset + 2)
                      : static_cast<uint32_t>(Short(offset + 2)) << 16 | Short(offset);
  }
};

}  // namespace

int ExifOrientation(std::span<const uint8_t> exif) {
  if (StartsWith(exif, kExifPrefix)) exif = exif.subspan(sizeof kExifPrefix);
  constexpr uint8_t kLittle[] = {'I', 'I', 42, 0}, kBig[] = {'M', 'M', 0, 42};
  if (!StartsWith(exif, kLittle) && !StartsWith(exif, kBig)) return kUpright;
  const TiffReader tiff{exif, exif[0] == 'M'};
  if (!tiff.Has(4, 4)) return kUpright;
  // The first directory describes the main picture; each entry is a tag, a
  // type, a count and a value of four bytes.
  const std::size_t directory = tiff.Long(4);
  if (!tiff.Has(directory, 2)) return kUpright;
  const uint16_t entries = tiff.Short(directory);
  for (uint16_t i = 0; i < entries; ++i) {
    const std::size_t entry = directory + 2 + std::size_t{12} * i;
    if (!tiff.Has(entry, 12)) return kUpright;
    if (tiff.Short(entry) != kOrientationTag) continue;
    if (tiff.Short(entry + 2) != kShortType || tiff.Long(entry + 4) != 1) return kUpright;
    const uint16_t value = tiff.Short(entry + 8);
    return value >= 1 && value <= 8 ? value : kUpright;
  }
  return kUpright;
}

int JpegOrientation(std::span<const uint8_t> jpeg) {
  constexpr uint8_t kApp1 = 0xE1, kStartOfScan = 0xDA;
  // After the start-of-image marker, segments follow as FF, a marker byte
  // and a big-endian length that counts itself.
  std::size_t offset = 2;
  while (offset + 4 <= jpeg.size() && jpeg[offset] == 0xFF) {
    const uint8_t marker = jpeg[offset + 1];
    if (marker == kStartOfScan) break;
    if (marker == 0xFF) {  // fill byte before a marker
      ++offset;
      continue;
    }
    const std::size_t length = static_cast<std::size_t>(jpeg[offset + 2]) << 8 | jpeg[offset + 3];
    if (length < 2 || length > jpeg.size() - offset - 2) break;
    const std::span<const uint8_t> body = jpeg.subspan(offset + 4, length - 2);
    if (marker == kApp1 && StartsWith(body, kExifPrefix)) return ExifOrientation(body);
    offset += 2 + length;
  }
  return kUpright;
}

}  // namespace orvanta
