#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/bitmap.h"

namespace orvanta {

// Pictures over this many pixels are refused before any pixel memory is
// allocated, whatever their header claims.
inline constexpr int64_t kMaxDecodedPixels = 100'000'000;

enum class DecodeStatus { Ok, NotFound, NotAFile, Unreadable, TooLarge, Corrupt, UnsupportedFormat };

struct DecodeResult {
  DecodeStatus status = DecodeStatus::Ok;
  std::string message;           // says what is wrong, naming the file
  std::optional<Bitmap> bitmap;  // 24-bit, set exactly when status is Ok
};

// Decodes a JPEG or PNG file (told by its content, not its name) into a
// 24-bit bitmap. Greyscale, palette, alpha and 16-bit PNGs and CMYK JPEGs
// come out as plain colour.
[[nodiscard]] DecodeResult DecodeImageFile(const std::string& path);
[[nodiscard]] DecodeResult DecodeImageMemory(const uint8_t* data, std::size_t size, const std::string& name);

// The bitmap as an 8-bit RGB PNG file, in memory or written to a path.
// Each returns an error message, or nothing on success.
[[nodiscard]] std::optional<std::string> EncodePng(const Bitmap& bitmap, std::vector<uint8_t>& out);
[[nodiscard]] std::optional<std::string> EncodePngFile(const Bitmap& bitmap, const std::string& path);

}  // namespace orvanta
