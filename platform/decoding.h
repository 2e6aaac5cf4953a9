// SPDX-License-Identifier: MIT
#pragma once

// What the picture decoders share, one file per format family behind
// DecodeImageMemory (codec.h), which tells the format by its first bytes.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/codec.h"

namespace orvanta::decoding {

DecodeResult Failure(DecodeStatus status, const std::string& name, const std::string& why);

// A decoded picture, turned upright by its orientation (orientation.h);
// stored_width and stored_height are its size before any reduction while
// decoding, also turned.
DecodeResult Success(Bitmap bitmap, int32_t stored_width, int32_t stored_height, int orientation);

// The refusal of a picture over kMaxDecodedPixels, told before any pixel
// memory is allocated; nothing when it is within the limit.
std::optional<DecodeResult> RefusalOverPixelLimit(const std::string& name, int64_t width, int64_t height);

enum class ChannelOrder { Bgr, Rgb };

// Rows of 8-bit pixels as a decoding library hands them out, `row(y)` being
// the y-th of them, into the 24-bit bitmap from its row `first` on: three
// channels of colour, or four whose fourth is alpha. With `compose`, the
// colour is composed over black, the colour of an empty display (a library
// that hands out colour already multiplied by its alpha has done that).
template <typename RowAt>
void StoreRows(Bitmap& bitmap, int32_t first, int32_t rows, RowAt&& row, int channels, ChannelOrder order,
               bool compose) {
  const int blue = order == ChannelOrder::Bgr ? 0 : 2, red = 2 - blue;
  for (int32_t y = 0; y < rows; ++y) {
    const uint8_t* in = row(y);
    uint8_t* out = bitmap.Row(first + y);
    for (int32_t x = 0; x < bitmap.Width(); ++x, in += channels, out += 3) {
      out[0] = in[blue], out[1] = in[1], out[2] = in[red];
      if (compose) {
        const unsigned alpha = in[3];
        for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>((out[c] * alpha + 127) / 255);
      }
    }
  }
}

// A file's bytes, or the failure to read them: not there, not a file, over
// 1 GiB or unreadable.
std::optional<DecodeResult> ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes);

// The chunks of a PNG file that the decoders handle themselves, found on
// the walk CheckPngChunks makes.
struct PngChunks {
  // Where the gamma chunk is, whole, when there is one.
  std::size_t gamma_offset = 0, gamma_bytes = 0;
  std::span<const uint8_t> exif;  // the eXIf chunk's data
};
// libpng allocates a chunk's declared length before it reads the chunk: a
// PNG file is refused when a chunk does not fit in what is left of the
// file or an ancillary one is over 16 MiB.
std::optional<DecodeResult> CheckPngChunks(const uint8_t* data, std::size_t size, const std::string& name,
                                           PngChunks& found);

bool IsWebp(std::span<const uint8_t> file);
DecodeResult DecodeWebp(std::span<const uint8_t> file, const std::string& name);

// HEIF and AVIF: the same container, read by one library.
bool IsHeif(std::span<const uint8_t> file);
DecodeResult DecodeHeif(std::span<const uint8_t> file, const std::string& name);

bool IsTiff(std::span<const uint8_t> file);
DecodeResult DecodeTiff(std::span<const uint8_t> file, const std::string& name);

}  // namespace orvanta::decoding
