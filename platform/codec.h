// SPDX-License-Identifier: MIT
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
  std::string message;           // says what is wrong, naming the file (see Damage)
  std::optional<Bitmap> bitmap;  // 24-bit, set exactly when status is Ok
  // The picture's size as the file stores it, turned upright; the bitmap
  // is smaller when it was reduced while decoding.
  int32_t stored_width = 0;
  int32_t stored_height = 0;
};

// A size the decoded picture must still cover, both sides at least as
// large, when it is reduced while decoding.
struct CoverSize {
  int32_t width = 0;
  int32_t height = 0;
};

// Decodes a JPEG, PNG, WebP, HEIF, AVIF or TIFF file (told by its content,
// not its name) into a 24-bit bitmap, upright: the orientation a camera
// wrote (EXIF in JPEG, PNG and WebP, the TIFF tag, HEIF's own turns and
// mirrors) is applied. Greyscale, palette, alpha and 16-bit pictures and
// CMYK JPEGs come out as plain colour, transparent parts over black; the
// pixels are those stored, without conversion by a gamma or colour profile.
// With `cover`, a JPEG is reduced in its DCT by the smallest of 1/2, 1/4
// and 1/8 whose result still covers that size: far cheaper than decoding
// every pixel to throw most of them away in a resize, and a clean low-pass
// of its own. The other formats always come out whole.
// What a JPEG whose data is damaged gives: a failure, or what a viewer
// shows, the picture decoded as far as its data goes with the rest as the
// coder fills it (grey for a file cut short), with status Ok and the damage
// in the message.
enum class Damage { Refuse, ShowWhatIsThere };

[[nodiscard]] DecodeResult DecodeImageFile(const std::string& path, std::optional<CoverSize> cover = std::nullopt,
                                           Damage damage = Damage::Refuse);
[[nodiscard]] DecodeResult DecodeImageMemory(const uint8_t* data, std::size_t size, const std::string& name,
                                             std::optional<CoverSize> cover = std::nullopt);

// The bitmap as an 8-bit RGB PNG file, in memory or written to a path.
// Each returns an error message, or nothing on success.
[[nodiscard]] std::optional<std::string> EncodePng(const Bitmap& bitmap, std::vector<uint8_t>& out);
[[nodiscard]] std::optional<std::string> EncodePngFile(const Bitmap& bitmap, const std::string& path);

}  // namespace orvanta
