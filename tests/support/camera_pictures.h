// SPDX-License-Identifier: MIT
#pragma once

// Pictures as cameras and phones write them: stored one way and tagged with
// how to turn them, in each format that carries such a tag. Written here by
// the format libraries and a few bytes of our own, never by our decoder.
#include <png.h>
#include <tiffio.h>
#include <turbojpeg.h>
#include <unistd.h>
#include <webp/encode.h>

#include <libheif/heif.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/bitmap.h"
#include "tests/support/bad_pictures.h"

namespace orvanta::testing::camera {

// A stored picture of 32 x 16 in four blocks of 16 x 8: red at the top
// left, green at the top right, blue at the bottom left, white at the
// bottom right. Blocks of whole 8 x 8 units keep their colour through
// lossy coding.
constexpr int kWidth = 32, kHeight = 16;
struct Colour {
  uint8_t red, green, blue;
};
constexpr Colour kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

inline Colour StoredColour(int x, int y) {
  if (y < kHeight / 2) return x < kWidth / 2 ? kRed : kGreen;
  return x < kWidth / 2 ? kBlue : kWhite;
}

// The pixel at (x, y) of a 24-bit bitmap is that colour, give or take what
// lossy coding changes.
inline bool ShowsColour(const Bitmap& bitmap, int x, int y, Colour colour) {
  const uint8_t* pixel = bitmap.Row(y) + x * 3;
  constexpr int kLossy = 40;
  return std::abs(pixel[2] - colour.red) <= kLossy && std::abs(pixel[1] - colour.green) <= kLossy &&
         std::abs(pixel[0] - colour.blue) <= kLossy;
}

// Pixels top row first, red, green, blue (and alpha 255 with `alpha`).
inline std::vector<uint8_t> StoredPixels(bool alpha = false) {
  std::vector<uint8_t> pixels;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const Colour colour = StoredColour(x, y);
      pixels.insert(pixels.end(), {colour.red, colour.green, colour.blue});
      if (alpha) pixels.push_back(255);
    }
  }
  return pixels;
}

// An EXIF block of one entry, the Orientation tag, laid out as the little
// TIFF file EXIF is: byte order, 42, the first directory's offset, then
// that directory.
inline std::vector<uint8_t> ExifBlock(int orientation) {
  const auto o = static_cast<uint8_t>(orientation);
  return {'I', 'I', 42, 0, 8, 0, 0, 0,  // header, directory at 8
          1, 0,                          // one entry
          0x12, 0x01, 3, 0, 1, 0, 0, 0, o, 0, 0, 0,
          0, 0, 0, 0};  // no next directory
}

inline std::vector<uint8_t> JpegWithOrientation(int orientation) {
  std::vector<uint8_t> jpeg =
      bad_pictures::JpegOfPixels(StoredPixels(), kWidth, kHeight, TJPF_RGB, TJSAMP_444, 0, 95);
  std::vector<uint8_t> segment = {0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
  const std::vector<uint8_t> exif = ExifBlock(orientation);
  segment.insert(segment.end(), exif.begin(), exif.end());
  segment[2] = static_cast<uint8_t>((segment.size() - 2) >> 8), segment[3] = static_cast<uint8_t>(segment.size() - 2);
  jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());  // right after the start-of-image marker
  return jpeg;
}

inline std::vector<uint8_t> PngWithOrientation(int orientation) {
  const std::vector<uint8_t> png = bad_pictures::PngOfPixels(StoredPixels(), kWidth, kHeight, PNG_FORMAT_RGB);
  // The signature and the header chunk come first; the eXIf chunk follows.
  constexpr std::size_t kAfterHeader = 8 + 8 + 13 + 4;
  std::vector<uint8_t> tagged(png.begin(), png.begin() + kAfterHeader);
  const std::vector<uint8_t> exif = ExifBlock(orientation);
  bad_pictures::AppendChunk(tagged, "eXIf", exif, static_cast<uint32_t>(exif.size()));
  tagged.insert(tagged.end(), png.begin() + kAfterHeader, png.end());
  return tagged;
}

inline void AppendLittleEndian(std::vector<uint8_t>& bytes, uint32_t value, int count) {
  for (int i = 0; i < count; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

inline void AppendRiffChunk(std::vector<uint8_t>& riff, const char* name, const std::vector<uint8_t>& data) {
  riff.insert(riff.end(), name, name + 4);
  AppendLittleEndian(riff, static_cast<uint32_t>(data.size()), 4);
  riff.insert(riff.end(), data.begin(), data.end());
  if (data.size() % 2 == 1) riff.push_back(0);
}

// A lossless WebP picture in the extended layout that can carry EXIF: a
// VP8X chunk (flags, then the canvas size less one in three bytes a side),
// the picture's chunk and the EXIF chunk.
inline std::vector<uint8_t> WebpWithOrientation(int orientation) {
  const std::vector<uint8_t> pixels = StoredPixels();
  uint8_t* encoded = nullptr;
  const std::size_t size = WebPEncodeLosslessRGB(pixels.data(), kWidth, kHeight, kWidth * 3, &encoded);
  EXPECT_GT(size, 20u);
  // The simple file: RIFF, its length, WEBP, then the one VP8L chunk.
  const std::vector<uint8_t> picture(encoded + 20, encoded + size);
  WebPFree(encoded);
  std::vector<uint8_t> extended;
  constexpr uint8_t kExifFlag = 0x08;
  std::vector<uint8_t> header = {kExifFlag, 0, 0, 0};
  AppendLittleEndian(header, kWidth - 1, 3);
  AppendLittleEndian(header, kHeight - 1, 3);
  AppendRiffChunk(extended, "VP8X", header);
  AppendRiffChunk(extended, "VP8L", picture);
  AppendRiffChunk(extended, "EXIF", ExifBlock(orientation));
  std::vector<uint8_t> riff = {'R', 'I', 'F', 'F'};
  AppendLittleEndian(riff, static_cast<uint32_t>(extended.size() + 4), 4);
  riff.insert(riff.end(), {'W', 'E', 'B', 'P'});
  riff.insert(riff.end(), extended.begin(), extended.end());
  return riff;
}

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An 8-bit RGB TIFF of one strip, `channels` 3 or 4 (the fourth
// unassociated alpha), as libtiff writes it.
inline std::vector<uint8_t> Tiff(int orientation, const std::vector<uint8_t>& pixels, int width, int height,
                                 int channels) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("orvanta-tiff-" + std::to_string(getpid()) + ".tif");
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(width));
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(height));
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, static_cast<uint16_t>(channels));
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, uint16_t{8});
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, uint16_t{PHOTOMETRIC_RGB});
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, uint16_t{PLANARCONFIG_CONTIG});
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, uint16_t{COMPRESSION_LZW});
  TIFFSetField(tiff, TIFFTAG_ORIENTATION, static_cast<uint16_t>(orientation));
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(height));
  if (channels == 4) {
    const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, uint16_t{1}, &extra);
  }
  for (int y = 0; y < height; ++y) {
    std::vector<uint8_t> row(pixels.begin() + static_cast<long>(y) * width * channels,
                             pixels.begin() + static_cast<long>(y + 1) * width * channels);
    EXPECT_EQ(TIFFWriteScanline(tiff, row.data(), static_cast<uint32_t>(y), 0), 1);
  }
  TIFFClose(tiff);
  std::vector<uint8_t> bytes = ReadBytes(path);
  std::filesystem::remove(path);
  return bytes;
}

inline std::vector<uint8_t> TiffWithOrientation(int orientation) {
  return Tiff(orientation, StoredPixels(), kWidth, kHeight, 3);
}

// HEIF and AVIF keep a turn and a mirror in boxes of their own, which
// libheif writes from the EXIF number it is given.
inline std::vector<uint8_t> Heif(int orientation, heif_compression_format compression) {
  heif_context* context = heif_context_alloc();
  heif_image* image = nullptr;
  EXPECT_EQ(heif_image_create(kWidth, kHeight, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image).code,
            heif_error_Ok);
  EXPECT_EQ(heif_image_add_plane(image, heif_channel_interleaved, kWidth, kHeight, 8).code, heif_error_Ok);
  int stride = 0;
  uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
  const std::vector<uint8_t> pixels = StoredPixels();
  for (int y = 0; y < kHeight; ++y) std::memcpy(plane + y * stride, pixels.data() + y * kWidth * 3, kWidth * 3);
  heif_encoder* encoder = nullptr;
  EXPECT_EQ(heif_context_get_encoder_for_format(context, compression, &encoder).code, heif_error_Ok);
  heif_encoder_set_lossy_quality(encoder, 95);
  heif_encoding_options* options = heif_encoding_options_alloc();
  options->image_orientation = static_cast<heif_orientation>(orientation);
  EXPECT_EQ(heif_context_encode_image(context, image, encoder, options, nullptr).code, heif_error_Ok);
  heif_encoding_options_free(options);
  heif_encoder_release(encoder);
  heif_image_release(image);
  std::vector<uint8_t> bytes;
  heif_writer writer{1, [](heif_context*, const void* data, size_t size, void* out) {
                       auto& into = *static_cast<std::vector<uint8_t>*>(out);
                       into.insert(into.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
                       return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
                     }};
  EXPECT_EQ(heif_context_write(context, &writer, &bytes).code, heif_error_Ok);
  heif_context_free(context);
  return bytes;
}

inline std::vector<uint8_t> HeifWithOrientation(int orientation) { return Heif(orientation, heif_compression_HEVC); }
inline std::vector<uint8_t> AvifWithOrientation(int orientation) { return Heif(orientation, heif_compression_AV1); }

}  // namespace orvanta::testing::camera
