// SPDX-License-Identifier: MIT
#pragma once

// Bad and unusual picture files, written by the libraries directly, and the
// permissions a test needs to see an unreadable one (picture_table.h puts
// them into the one table the renderer and the test bench are checked
// against).
#include <linux/capability.h>
#include <png.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace orvanta::testing {

namespace bad_pictures {

constexpr int kWidth = 24, kHeight = 16;

inline void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Pixels of width x height in a TurboJPEG pixel format, as a JPEG file.
inline std::vector<uint8_t> JpegOfPixels(const std::vector<uint8_t>& pixels, int width, int height, int pixel_format,
                                         int subsampling, int flags, int quality = 90) {
  tjhandle encoder = tjInitCompress();
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  EXPECT_EQ(
      tjCompress2(encoder, pixels.data(), width, 0, height, pixel_format, &jpeg, &size, subsampling, quality, flags), 0)
      << tjGetErrorStr2(encoder);
  std::vector<uint8_t> bytes(jpeg, jpeg + size);
  tjFree(jpeg);
  tjDestroy(encoder);
  return bytes;
}

inline std::vector<uint8_t> Jpeg(int pixel_format, int subsampling, int flags) {
  const int channels = tjPixelSize[pixel_format];
  std::vector<uint8_t> pixels(static_cast<std::size_t>(kWidth) * kHeight * channels);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 + i / 5);
  return JpegOfPixels(pixels, kWidth, kHeight, pixel_format, subsampling, flags);
}

// The frame size in a JPEG's start-of-frame marker, rewritten.
inline std::vector<uint8_t> WithSize(std::vector<uint8_t> jpeg, int width, int height) {
  for (std::size_t i = 2; i + 9 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
      jpeg[i + 5] = static_cast<uint8_t>(height >> 8), jpeg[i + 6] = static_cast<uint8_t>(height);
      jpeg[i + 7] = static_cast<uint8_t>(width >> 8), jpeg[i + 8] = static_cast<uint8_t>(width);
      return jpeg;
    }
  }
  ADD_FAILURE() << "no frame marker";
  return jpeg;
}

// A sequential CMYK JPEG that claims width x height and holds `size` bytes
// in all: its headers (default Huffman tables or, with frame marker C9,
// arithmetic coding; one quantisation table for the four channels) and then
// coded data of zeros, cut off without an end.
inline std::vector<uint8_t> CmykJpegClaiming(int width, int height, std::size_t size, uint8_t frame_marker = 0xC0) {
  std::vector<uint8_t> jpeg = {0xFF, 0xD8};
  const auto segment = [&jpeg](uint8_t marker, std::vector<uint8_t> body) {
    const std::size_t length = body.size() + 2;
    jpeg.insert(jpeg.end(), {0xFF, marker, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)});
    jpeg.insert(jpeg.end(), body.begin(), body.end());
  };
  // Adobe's marker with transform 0: the four channels are CMYK.
  segment(0xEE, {'A', 'd', 'o', 'b', 'e', 0, 100, 0, 0, 0, 0, 0});
  std::vector<uint8_t> quantisation(65, 1);
  quantisation[0] = 0;
  segment(0xDB, quantisation);
  std::vector<uint8_t> frame = {8,
                                static_cast<uint8_t>(height >> 8),
                                static_cast<uint8_t>(height),
                                static_cast<uint8_t>(width >> 8),
                                static_cast<uint8_t>(width),
                                4};
  std::vector<uint8_t> scan = {4};
  for (uint8_t channel = 1; channel <= 4; ++channel) {
    frame.insert(frame.end(), {channel, 0x11, 0});
    scan.insert(scan.end(), {channel, 0});
  }
  scan.insert(scan.end(), {0, 63, 0});
  segment(frame_marker, frame);
  segment(0xDA, scan);
  EXPECT_GT(size, jpeg.size());
  jpeg.resize(size, 0);
  return jpeg;
}

// Pixels of width x height in a simplified-libpng format, as a PNG file.
inline std::vector<uint8_t> PngOfPixels(const std::vector<uint8_t>& pixels, int width, int height, png_uint_32 format,
                                        const png_color* colormap = nullptr, int colormap_entries = 0) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = format;
  image.colormap_entries = static_cast<png_uint_32>(colormap_entries);
  png_alloc_size_t size = 0;
  EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, colormap));
  std::vector<uint8_t> bytes(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, colormap));
  bytes.resize(size);
  return bytes;
}

inline std::vector<uint8_t> SimplePng(png_uint_32 format, int channels, int bytes_per_channel,
                                      const png_color* colormap = nullptr, int colormap_entries = 0) {
  std::vector<uint8_t> pixels(static_cast<std::size_t>(kWidth) * kHeight * channels * bytes_per_channel);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(colormap ? i % 4 : i * 5);
  return PngOfPixels(pixels, kWidth, kHeight, format, colormap, colormap_entries);
}

// The simplified writer knows no interlacing; the full one does.
inline void WriteInterlacedPng(const std::filesystem::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(writer);
  png_init_io(writer, file);
  png_set_IHDR(writer, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<uint8_t> pixels(static_cast<std::size_t>(kWidth) * kHeight * 3);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 3);
  std::vector<png_bytep> rows(kHeight);
  for (int y = 0; y < kHeight; ++y) rows[y] = pixels.data() + static_cast<std::size_t>(y) * kWidth * 3;
  png_set_rows(writer, info, rows.data());
  png_write_png(writer, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&writer, &info);
  std::fclose(file);
}

inline uint32_t Crc32(const uint8_t* bytes, std::size_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit) crc = crc >> 1 ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

inline void AppendChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data,
                        uint32_t declared_length) {
  for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<uint8_t>(declared_length >> shift));
  const std::size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  const uint32_t crc = Crc32(png.data() + start, png.size() - start);
  for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<uint8_t>(crc >> shift));
}

// 88 bytes: a 1 x 1 header, then a `type` chunk (tEXt, zTXt, iTXt) that
// declares 2 GiB - 1 bytes and holds 31.
inline std::vector<uint8_t> PngDeclaringAHugeChunk(const char* type) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  AppendChunk(png, "IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, 2, 0, 0, 0}, 13);
  AppendChunk(png, type, std::vector<uint8_t>(31, 'x'), 0x7FFFFFFF);
  AppendChunk(png, "IEND", {}, 0);
  return png;
}

}  // namespace bad_pictures

// Runs body on a thread of its own whose file access honours permission
// bits even when the tests run as root: the thread gives up the two
// capabilities that override them, also for the processes it starts.
// Capabilities belong to a thread, so the rest of the test keeps them. For
// other users the bits apply anyway and giving up fails harmlessly.
template <typename Body>
void ReadWithPermissionsEnforced(Body&& body) {
  std::thread thread([&] {
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) prctl(PR_CAPBSET_DROP, capability, 0, 0, 0);
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct sets[2]{};
    if (syscall(SYS_capget, &header, sets) == 0) {
      const uint32_t kept = ~(1u << CAP_DAC_OVERRIDE | 1u << CAP_DAC_READ_SEARCH);
      sets[0].effective &= kept, sets[0].permitted &= kept, sets[0].inheritable &= kept;
      syscall(SYS_capset, &header, sets);
    }
    body();
  });
  thread.join();
}

}  // namespace orvanta::testing
