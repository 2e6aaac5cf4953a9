// SPDX-License-Identifier: MIT
#pragma once

// Reads the luma wipe files the renderer writes, for the tests: a 16-bit
// binary PGM and a 16-bit greyscale PNG, checking their headers on the way.
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/tools/renderer_fixture.h"

namespace orvanta::testing {

// Turns a written 16-bit greyscale file back into plain numbers that a test can compare pixel by
// pixel. Both readers fill the same LumaPicture and return an AssertionResult, so a bad file fails
// the calling test with its path and the reason. The PGM is parsed by hand from the bytes ReadAll
// returns, while the PNG goes through libpng. Pixel (x, y) is values[y * width + x] in either
// case, and the values mean something only after a success.
struct LumaPicture {
  int32_t width = 0, height = 0;
  std::vector<uint16_t> values;  // top row first
};

inline ::testing::AssertionResult ReadPgm16(const std::string& path, LumaPicture& out) {
  const std::string bytes = ReadAll(path);
  int width = 0, height = 0, maxval = 0, header = 0;
  // %n is not counted in sscanf's result, so a full header gives 3, and header receives the number
  // of characters consumed.
  if (std::sscanf(bytes.c_str(), "P5\n%d %d\n%d\n%n", &width, &height, &maxval, &header) != 3 || header == 0) {
    return ::testing::AssertionFailure() << path << ": no P5 header";
  }
  if (maxval != 65535) return ::testing::AssertionFailure() << path << ": maxval " << maxval;
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  // Two bytes per pixel and nothing after them: a 2 x 1 picture behind a 13-byte header must be
  // exactly 17 bytes long.
  if (bytes.size() != static_cast<std::size_t>(header) + 2 * count) {
    return ::testing::AssertionFailure() << path << ": " << bytes.size() - static_cast<std::size_t>(header)
                                         << " bytes of samples for " << count << " pixels";
  }
  out = {width, height, std::vector<uint16_t>(count)};
  for (std::size_t i = 0; i < count; ++i) {
    // The high byte comes first, so 0x12 0x34 reads as 4660. Without the casts a signed char of
    // 0x80 or more would spread its sign bits over the result.
    const auto high = static_cast<uint8_t>(bytes[static_cast<std::size_t>(header) + 2 * i]);
    const auto low = static_cast<uint8_t>(bytes[static_cast<std::size_t>(header) + 2 * i + 1]);
    out.values[i] = static_cast<uint16_t>(high << 8 | low);
  }
  return ::testing::AssertionSuccess();
}

// Through libpng's own reader with no transformation, so a file that is not
// 16-bit grey shows as such rather than converted.
inline ::testing::AssertionResult ReadPng16(const std::string& path, LumaPicture& out) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return ::testing::AssertionFailure() << path << ": cannot open";
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back here, so this has to be set before the first read; the
  // branch frees what was opened.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return ::testing::AssertionFailure() << path << ": not a readable PNG";
  }
  png_init_io(png, file);
  png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  const int depth = png_get_bit_depth(png, info), colour = png_get_color_type(png, info);
  const bool has_gamma = png_get_valid(png, info, PNG_INFO_gAMA | PNG_INFO_sRGB | PNG_INFO_iCCP) != 0;
  const bool grey16 = depth == 16 && colour == PNG_COLOR_TYPE_GRAY;
  png_bytepp rows = png_get_rows(png, info);
  out = {static_cast<int32_t>(width), static_cast<int32_t>(height), {}};
  // The two-byte indexing fits only 16-bit grey rows, so another format leaves values empty and is
  // reported below.
  for (png_uint_32 y = 0; grey16 && y < height; ++y) {
    for (png_uint_32 x = 0; x < width; ++x) {
      out.values.push_back(static_cast<uint16_t>(rows[y][2 * x] << 8 | rows[y][2 * x + 1]));
    }
  }
  // The rows belong to info and go with it, which is why samples and header fields are copied out
  // first.
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  if (!grey16 || has_gamma) {
    return ::testing::AssertionFailure() << path << ": depth " << depth << ", colour type " << colour
                                         << (has_gamma ? ", with a colour space chunk" : "");
  }
  return ::testing::AssertionSuccess();
}

}  // namespace orvanta::testing
