// SPDX-License-Identifier: MIT
// PNG files of 16 bits a sample, read and written with every bit kept (the
// 8-bit ones are codec.cpp's).
//
// libpng's simplified interface takes 16-bit samples for linear light and
// converts them; these go through its full interface instead, which hands
// out the samples as stored. Its errors end in a longjmp back to the
// setjmp of the call: every object with a destructor is made before that
// point and none of them changes after it (only the memory they own), so
// the jump skips nothing and finds every one as it was.

#include <bit>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <png.h>

#include "platform/decoding.h"

namespace orvanta::decoding {
namespace {

struct MemoryReader {
  const uint8_t* data;
  std::size_t size;
  std::size_t offset;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto& reader = *static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (length > reader.size - reader.offset) png_error(png, "the file ends inside its data");
  std::memcpy(out, reader.data + reader.offset, length);
  reader.offset += length;
}

void WriteToMemory(png_structp png, png_bytep data, png_size_t length) {
  auto& out = *static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out.insert(out.end(), data, data + length);
}

void NoFlush(png_structp) {}

// libpng's messages, kept for the failure instead of printed.
void KeepError(png_structp png, png_const_charp message) {
  auto& kept = *static_cast<std::string*>(png_get_error_ptr(png));
  kept = message;
  png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

constexpr bool kLittleEndian = std::endian::native == std::endian::little;

}  // namespace

bool IsPng16(const uint8_t* data, std::size_t size) {
  // The bit depth is the IHDR chunk's ninth byte, right after the signature
  // and the chunk's length, type, width and height.
  constexpr std::size_t kBitDepthOffset = 24;
  return size > kBitDepthOffset && data[kBitDepthOffset] == 16;
}

DecodeResult DecodePng16(const uint8_t* data, std::size_t size, const std::string& name, int orientation) {
  // The size from the IHDR chunk, so that everything is allocated before
  // libpng runs.
  const auto big_endian = [&](std::size_t offset) {
    return static_cast<png_uint_32>(data[offset]) << 24 | static_cast<png_uint_32>(data[offset + 1]) << 16 |
           static_cast<png_uint_32>(data[offset + 2]) << 8 | data[offset + 3];
  };
  const png_uint_32 width = big_endian(16), height = big_endian(20);
  if (auto refusal = RefusalOverPixelLimit(name, width, height)) return std::move(*refusal);
  if (width == 0 || height == 0) return Failure(DecodeStatus::Corrupt, name, "PNG has no pixels");
  const std::size_t row_room = std::size_t{width} * 8;  // four 16-bit channels at most
  std::vector<uint8_t> samples(row_room * height);
  std::vector<png_bytep> rows(height);
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = samples.data() + y * row_room;
  Bitmap bitmap(static_cast<int32_t>(width), static_cast<int32_t>(height), PixelFormat::Bits48);
  const auto error = std::make_unique<std::string>();
  MemoryReader reader{data, size, 0};

  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, error.get(), KeepError, IgnoreWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return Failure(DecodeStatus::TooLarge, name, "not enough memory to decode the picture");
  }
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_read_struct(&png, &info, nullptr);
    return Failure(DecodeStatus::Corrupt, name, "PNG data is damaged: " + *error);
  }
  png_set_read_fn(png, &reader, ReadFromMemory);
  png_read_info(png, info);
  // Grey files become colour, transparency an alpha channel; the samples
  // come blue first, in the machine's byte order.
  png_set_expand(png);
  png_set_gray_to_rgb(png);
  png_set_bgr(png);
  if (kLittleEndian) png_set_swap(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const int channels = png_get_channels(png, info);
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);

  // Transparent parts over black, the colour of an empty display.
  for (png_uint_32 y = 0; y < height; ++y) {
    const uint8_t* in = rows[y];
    uint8_t* out = bitmap.Row(static_cast<int32_t>(y));
    for (png_uint_32 x = 0; x < width; ++x, in += 2 * channels, out += 6) {
      uint16_t pixel[4];
      std::memcpy(pixel, in, 2 * static_cast<std::size_t>(channels));
      if (channels == 4) {
        for (int c = 0; c < 3; ++c) pixel[c] = static_cast<uint16_t>((pixel[c] * uint64_t{pixel[3]} + 32767) / 65535);
      }
      std::memcpy(out, pixel, 6);
    }
  }
  return Success(std::move(bitmap), static_cast<int32_t>(width), static_cast<int32_t>(height), orientation);
}

std::optional<std::string> EncodePng16(const Bitmap& bitmap, std::vector<uint8_t>& out) {
  // Three 16-bit channels, the fourth left out as the 8-bit files leave it.
  const auto width = static_cast<std::size_t>(bitmap.Width());
  std::vector<uint16_t> row(width * 3);
  const auto error = std::make_unique<std::string>();
  out.clear();
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, error.get(), KeepError, IgnoreWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return std::string("PNG encoding failed: not enough memory");
  }
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return "PNG encoding failed: " + *error;
  }
  png_set_write_fn(png, &out, WriteToMemory, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(bitmap.Width()), static_cast<png_uint_32>(bitmap.Height()), 16,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  if (bitmap.Channels() == ::orvanta::ChannelOrder::BlueFirst) png_set_bgr(png);
  if (kLittleEndian) png_set_swap(png);
  const int bytes_per_pixel = bitmap.BytesPerPixel();
  for (int32_t y = 0; y < bitmap.Height(); ++y) {
    const uint8_t* in = bitmap.Row(y);
    uint16_t* pixels = row.data();
    for (std::size_t x = 0; x < width; ++x) std::memcpy(pixels + 3 * x, in + x * bytes_per_pixel, 6);
    png_write_row(png, reinterpret_cast<png_const_bytep>(pixels));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::nullopt;
}

}  // namespace orvanta::decoding
