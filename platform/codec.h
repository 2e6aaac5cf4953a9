#pragma once

#include <cstdint>
#include <optional>
#include <string>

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

// Writes the bitmap as an 8-bit RGB PNG. Returns an error message, or nothing
// on success.
[[nodiscard]] std::optional<std::string> EncodePngFile(const Bitmap& bitmap, const std::string& path);

}  // namespace orvanta
