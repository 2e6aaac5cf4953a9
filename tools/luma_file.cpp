// SPDX-License-Identifier: MIT
#include "tools/luma_file.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>

namespace orvanta::cli {
namespace {

// Encodes 16-bit grey values as PNG through libpng or as binary PGM written directly, into a file
// that the caller opens and closes. WriteLumaFile chooses the writer by format, and LumaFormatOf
// finds that format from a path. Both writers read row y from y * W onwards, so the values must
// number at least W * H. Rows pass through BigEndianRow, which puts the high byte first whatever
// the machine's own order: 0x1234 becomes 0x12, 0x34.
std::vector<uint8_t> BigEndianRow(const uint16_t* values, int32_t W) {
  std::vector<uint8_t> row(static_cast<std::size_t>(W) * 2);
  for (int32_t x = 0; x < W; ++x) {
    row[static_cast<std::size_t>(x) * 2] = static_cast<uint8_t>(values[x] >> 8);
    row[static_cast<std::size_t>(x) * 2 + 1] = static_cast<uint8_t>(values[x] & 0xFF);
  }
  return row;
}

std::optional<std::string> WritePgm(std::FILE* file, int32_t W, int32_t H, const std::vector<uint16_t>& values) {
  // A maxval above 255 makes each PGM sample two bytes wide, which matches the 2 * W bytes of a
  // row.
  if (std::fprintf(file, "P5\n%d %d\n65535\n", W, H) < 0) return std::string("cannot write: ") + std::strerror(errno);
  for (int32_t y = 0; y < H; ++y) {
    const std::vector<uint8_t> row =
        BigEndianRow(values.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(W), W);
    if (std::fwrite(row.data(), 1, row.size(), file) != row.size()) {
      return std::string("cannot write: ") + std::strerror(errno);
    }
  }
  return std::nullopt;
}

// libpng reports errors by longjmp; nothing with a destructor lives between
// the setjmp and the calls that may jump.
std::optional<std::string> WritePng(std::FILE* file, int32_t W, int32_t H, const std::vector<uint16_t>& values) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // A null info covers a failure of either call; the destroy function accepts a null png, so one
  // exit serves both.
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return std::string("cannot start the PNG encoder");
  }
  std::vector<std::vector<uint8_t>> rows;
  rows.reserve(static_cast<std::size_t>(H));
  for (int32_t y = 0; y < H; ++y) {
    rows.push_back(BigEndianRow(values.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(W), W));
  }
  // These point into the buffers of rows, and libpng keeps the pointers without copying the data,
  // so rows must stay unchanged until png_write_png returns.
  std::vector<png_bytep> row_pointers;
  for (std::vector<uint8_t>& row : rows) row_pointers.push_back(row.data());
  // The first call returns 0 and goes on; an error in the libpng calls below comes back here with
  // a nonzero value, and the encoder is released.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return std::string("cannot write the PNG data");
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(W), static_cast<png_uint_32>(H), 16, PNG_COLOR_TYPE_GRAY,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_rows(png, info, row_pointers.data());
  // No byte swap is asked for, because the rows are already in PNG's order.
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::nullopt;
}

bool EndsWith(std::string_view path, std::string_view extension) {
  if (path.size() <= extension.size()) return false;
  const std::string_view tail = path.substr(path.size() - extension.size());
  for (std::size_t i = 0; i < tail.size(); ++i) {
    const char c = tail[i] >= 'A' && tail[i] <= 'Z' ? static_cast<char>(tail[i] - 'A' + 'a') : tail[i];
    if (c != extension[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<LumaFormat> LumaFormatOf(std::string_view path) {
  if (EndsWith(path, ".png")) return LumaFormat::Png;
  if (EndsWith(path, ".pgm")) return LumaFormat::Pgm;
  return std::nullopt;
}

std::optional<std::string> WriteLumaFile(std::FILE* file, LumaFormat format, int32_t W, int32_t H,
                                         const std::vector<uint16_t>& values) {
  return format == LumaFormat::Png ? WritePng(file, W, H, values) : WritePgm(file, W, H, values);
}

}  // namespace orvanta::cli
