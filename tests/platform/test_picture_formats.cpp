// SPDX-License-Identifier: MIT
// What cameras, phones, the web and scanners write: orientation tags, gamma
// chunks, HEIF, AVIF, WebP and TIFF, and headers that ask for too much.
#include <png.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/codec.h"
#include "platform/orientation.h"
#include "tests/support/bad_pictures.h"
#include "tests/support/camera_pictures.h"
#include "tests/support/decode_in_child.h"

namespace orvanta {
namespace {
namespace fs = std::filesystem;
using namespace testing::camera;

DecodeResult Decode(const std::vector<uint8_t>& bytes) { return DecodeImageMemory(bytes.data(), bytes.size(), "pic"); }

TEST(PictureFormats, CameraOrientationsComeOutUpright) {
  // Where the stored blocks end up, from the meaning of each EXIF number:
  // the colours at the upright picture's top left, top right, bottom left
  // and bottom right.
  struct Expected {
    int orientation;
    Colour top_left, top_right, bottom_left, bottom_right;
  };
  const Expected table[] = {
      {1, kRed, kGreen, kBlue, kWhite},  // as stored
      {2, kGreen, kRed, kWhite, kBlue},  // mirrored left to right
      {3, kWhite, kBlue, kGreen, kRed},  // half a turn
      {4, kBlue, kWhite, kRed, kGreen},  // mirrored top to bottom
      {5, kRed, kBlue, kGreen, kWhite},  // across the main diagonal
      {6, kBlue, kRed, kWhite, kGreen},  // a quarter turn clockwise
      {7, kWhite, kGreen, kBlue, kRed},  // across the other diagonal
      {8, kGreen, kWhite, kRed, kBlue},  // a quarter turn anticlockwise
  };
  struct Format {
    const char* name;
    std::vector<uint8_t> (*write)(int orientation);
  };
  const Format formats[] = {{"JPEG", JpegWithOrientation}, {"PNG", PngWithOrientation},
                            {"WebP", WebpWithOrientation}, {"TIFF", TiffWithOrientation},
                            {"HEIF", HeifWithOrientation}, {"AVIF", AvifWithOrientation}};
  for (const Format& format : formats) {
    for (const Expected& e : table) {
      const DecodeResult result = Decode(format.write(e.orientation));
      ASSERT_EQ(result.status, DecodeStatus::Ok) << format.name << " " << e.orientation << ": " << result.message;
      const Bitmap& upright = *result.bitmap;
      const bool sideways = e.orientation >= 5;
      const int width = sideways ? kHeight : kWidth, height = sideways ? kWidth : kHeight;
      EXPECT_EQ(upright.Width(), width) << format.name << " " << e.orientation;
      EXPECT_EQ(upright.Height(), height) << format.name << " " << e.orientation;
      EXPECT_EQ(result.stored_width, width) << format.name << " " << e.orientation;
      // The middle of each quarter.
      const int left = width / 4, right = width * 3 / 4, top = height / 4, bottom = height * 3 / 4;
      EXPECT_TRUE(ShowsColour(upright, left, top, e.top_left)) << format.name << " " << e.orientation;
      EXPECT_TRUE(ShowsColour(upright, right, top, e.top_right)) << format.name << " " << e.orientation;
      EXPECT_TRUE(ShowsColour(upright, left, bottom, e.bottom_left)) << format.name << " " << e.orientation;
      EXPECT_TRUE(ShowsColour(upright, right, bottom, e.bottom_right)) << format.name << " " << e.orientation;
    }
  }
}

TEST(PictureFormats, SidewaysJpegIsReducedToCoverTheUprightSize) {
  // Stored 32 x 16, upright 16 x 32: a half still covers 8 x 16 once turned,
  // which the stored size turned the other way would not.
  const std::vector<uint8_t> jpeg = JpegWithOrientation(6);
  const DecodeResult result = DecodeImageMemory(jpeg.data(), jpeg.size(), "pic", CoverSize{8, 16});
  ASSERT_EQ(result.status, DecodeStatus::Ok) << result.message;
  EXPECT_EQ(result.bitmap->Width(), 8);
  EXPECT_EQ(result.bitmap->Height(), 16);
  EXPECT_EQ(result.stored_width, 16);
  EXPECT_EQ(result.stored_height, 32);
}

TEST(PictureFormats, GammaAndChromaticityChunksLeavePixelsAsStored) {
  // The two chunks as ffmpeg writes them into frames of a clip tagged
  // BT.709: gamma 0.50994 and the BT.709 primaries.
  const std::vector<uint8_t> gamma = {0, 0, 0xC7, 0x32};
  const std::vector<uint8_t> primaries = {0, 0, 0x7A, 0x26, 0, 0, 0x80, 0x84, 0, 0, 0xFA, 0, 0, 0, 0x80, 0xE8,
                                          0, 0, 0x75, 0x30, 0, 0, 0xEA, 0x60, 0, 0, 0x3A, 0x98, 0, 0, 0x17, 0x70};
  std::vector<uint8_t> pixels;
  for (int i = 0; i < kWidth * kHeight * 3; ++i) pixels.push_back(static_cast<uint8_t>(i * 37 % 256));
  // libpng's writer adds an sRGB chunk, which readers let override the
  // gamma chunk; ffmpeg writes none. Only its header and data chunks are
  // kept, with the two chunks between them.
  const std::vector<uint8_t> png = testing::bad_pictures::PngOfPixels(pixels, kWidth, kHeight, PNG_FORMAT_RGB);
  std::vector<uint8_t> tagged(png.begin(), png.begin() + 8);
  for (std::size_t offset = 8; offset + 12 <= png.size();) {
    const uint32_t length = png[offset] << 24 | png[offset + 1] << 16 | png[offset + 2] << 8 | png[offset + 3];
    const std::string type(png.begin() + static_cast<long>(offset) + 4, png.begin() + static_cast<long>(offset) + 8);
    if (type == "IDAT" && tagged.size() == 8 + 25) {
      testing::bad_pictures::AppendChunk(tagged, "cHRM", primaries, 32);
      testing::bad_pictures::AppendChunk(tagged, "gAMA", gamma, 4);
    }
    if (type == "IHDR" || type == "IDAT" || type == "IEND") {
      tagged.insert(tagged.end(), png.begin() + static_cast<long>(offset),
                    png.begin() + static_cast<long>(offset + 12 + length));
    }
    offset += 12 + length;
  }

  const DecodeResult result = Decode(tagged);
  ASSERT_EQ(result.status, DecodeStatus::Ok) << result.message;
  int differing = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const uint8_t* stored = pixels.data() + (y * kWidth + x) * 3;
      const uint8_t* read = result.bitmap->Row(y) + x * 3;
      differing += read[2] != stored[0] || read[1] != stored[1] || read[0] != stored[2];
    }
  }
  EXPECT_EQ(differing, 0);
}

TEST(PictureFormats, TransparentPixelsComeOutBlackInEveryFormat) {
  std::vector<uint8_t> rgba = StoredPixels(true);
  for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 0;
  uint8_t* webp = nullptr;
  const std::size_t webp_size = WebPEncodeLosslessRGBA(rgba.data(), kWidth, kHeight, kWidth * 4, &webp);
  const std::vector<uint8_t> webp_file(webp, webp + webp_size);
  WebPFree(webp);
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
  };
  const Case cases[] = {
      {"WebP", webp_file},
      {"TIFF", Tiff(kUpright, rgba, kWidth, kHeight, 4)},
  };
  for (const Case& c : cases) {
    const DecodeResult result = Decode(c.file);
    ASSERT_EQ(result.status, DecodeStatus::Ok) << c.what << ": " << result.message;
    EXPECT_EQ(result.bitmap->PixelAt(3, 3), 0u) << c.what;
    EXPECT_EQ(result.bitmap->PixelAt(kWidth - 3, kHeight - 3), 0u) << c.what;
  }
}

std::string Quoted(const fs::path& path) {
  std::string quoted = "'";
  quoted += path.string();
  return quoted += "'";
}

// An 8-bit RGB PNG as libpng reads it, without our decoder.
std::vector<uint8_t> PngPixels(const fs::path& path, int& width, int& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  width = static_cast<int>(image.width), height = static_cast<int>(image.height);
  return pixels;
}

// Files nobody here wrote: ImageMagick makes them from a picture of its
// own, and the library each format comes from, through its own tool, or
// ffmpeg decodes them for reference.
TEST(PictureFormats, PhoneWebAndScannerFilesDecodeAsTheirOwnTools) {
  const fs::path folder = fs::temp_directory_path() / ("orvanta-formats-" + std::to_string(getpid()));
  fs::create_directories(folder);
  const fs::path source = folder / "source.ppm", reference = folder / "reference.png";
  ASSERT_EQ(std::system(("convert -size 96x64 -seed 7 plasma: " + Quoted(source)).c_str()), 0);
  struct Case {
    const char* file;
    const char* options;    // of convert
    const char* reference;  // the command, then the file, then the output
  };
  const Case cases[] = {
      {"photo.heic", "-quality 80", "heif-convert -q 100"},
      {"photo.avif", "-quality 80", "heif-convert -q 100"},
      {"photo.webp", "-quality 80", "dwebp -quiet -o"},
      {"scan.tiff", "-compress lzw -depth 8", "ffmpeg -v error -y -o"},
  };
  for (const Case& c : cases) {
    const fs::path file = folder / c.file;
    ASSERT_EQ(std::system(("convert " + Quoted(source) + " " + c.options + " " + Quoted(file)).c_str()), 0) << c.file;
    fs::remove(reference);
    std::string command = c.reference;
    if (command.rfind("ffmpeg", 0) == 0) {
      command = "ffmpeg -v error -y -i " + Quoted(file) + " " + Quoted(reference);
    } else if (command.rfind("dwebp", 0) == 0) {
      command = "dwebp -quiet " + Quoted(file) + " -o " + Quoted(reference);
    } else {
      command += " " + Quoted(file) + " " + Quoted(reference) + " >/dev/null";
    }
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    int width = 0, height = 0;
    const std::vector<uint8_t> expected = PngPixels(reference, width, height);
    const DecodeResult result = DecodeImageFile(file.string());
    ASSERT_EQ(result.status, DecodeStatus::Ok) << result.message;
    ASSERT_EQ(result.bitmap->Width(), width) << c.file;
    ASSERT_EQ(result.bitmap->Height(), height) << c.file;
    int differing = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const uint8_t* want = expected.data() + (static_cast<std::size_t>(y) * width + x) * 3;
        const uint8_t* got = result.bitmap->Row(y) + x * 3;
        differing += got[2] != want[0] || got[1] != want[1] || got[0] != want[2];
      }
    }
    EXPECT_EQ(differing, 0) << c.file << " differs from its reference decode";
  }
  fs::remove_all(folder);
}

// The header fields that give the size, rewritten to ask for far more than
// the pixel limit.
std::vector<uint8_t> WebpOfSize(int width, int height) {
  std::vector<uint8_t> webp = WebpWithOrientation(kUpright);
  // After RIFF, VP8X and its 10 bytes, the VP8L chunk header and the
  // signature byte come 14 bits of width - 1, 14 of height - 1, the alpha
  // bit and the version.
  const std::size_t bits = 12 + 18 + 8 + 1;
  uint32_t packed = static_cast<uint32_t>(webp[bits]) | webp[bits + 1] << 8 | webp[bits + 2] << 16 |
                    static_cast<uint32_t>(webp[bits + 3]) << 24;
  packed = (packed & 0xF0000000u) | static_cast<uint32_t>(width - 1) | static_cast<uint32_t>(height - 1) << 14;
  for (int i = 0; i < 4; ++i) webp[bits + i] = static_cast<uint8_t>(packed >> (8 * i));
  // The extended header's canvas must agree.
  for (int i = 0; i < 3; ++i) {
    webp[24 + i] = static_cast<uint8_t>((width - 1) >> (8 * i));
    webp[27 + i] = static_cast<uint8_t>((height - 1) >> (8 * i));
  }
  return webp;
}

std::vector<uint8_t> TiffOfSize(uint16_t width, uint16_t height) {
  std::vector<uint8_t> tiff = TiffWithOrientation(kUpright);
  // Little-endian: the first directory's offset, its entry count, then
  // entries of tag, type, count and value.
  const uint32_t directory = tiff[4] | tiff[5] << 8 | tiff[6] << 16 | static_cast<uint32_t>(tiff[7]) << 24;
  const int entries = tiff[directory] | tiff[directory + 1] << 8;
  for (int i = 0; i < entries; ++i) {
    uint8_t* entry = tiff.data() + directory + 2 + 12 * i;
    const int tag = entry[0] | entry[1] << 8;
    const uint16_t value = tag == 256 ? width : tag == 257 ? height : 0;
    if (value != 0) entry[8] = static_cast<uint8_t>(value), entry[9] = static_cast<uint8_t>(value >> 8);
  }
  return tiff;
}

// HEIF and AVIF give the size in an "ispe" box: version and flags, then
// width and height, big-endian.
std::vector<uint8_t> HeifOfSize(std::vector<uint8_t> heif, uint32_t width, uint32_t height) {
  for (std::size_t i = 0; i + 16 <= heif.size(); ++i) {
    if (std::memcmp(heif.data() + i, "ispe", 4) != 0) continue;
    for (int b = 0; b < 4; ++b) {
      heif[i + 8 + b] = static_cast<uint8_t>(width >> (24 - 8 * b));
      heif[i + 12 + b] = static_cast<uint8_t>(height >> (24 - 8 * b));
    }
  }
  return heif;
}

TEST(PictureFormats, HostileSizesAreRefusedBeforeTheirMemoryIsAllocated) {
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
  };
  const Case cases[] = {
      {"WebP of 16384 x 16384", WebpOfSize(16384, 16384)},
      {"TIFF of 60000 x 60000", TiffOfSize(60000, 60000)},
      // Within the library's own limit of 32768 a side.
      {"HEIF of 20000 x 20000", HeifOfSize(HeifWithOrientation(kUpright), 20000, 20000)},
      {"AVIF of 20000 x 20000", HeifOfSize(AvifWithOrientation(kUpright), 20000, 20000)},
  };
  for (const Case& c : cases) {
    const testing::ChildDecode decode = testing::DecodeInChild(c.file, DecodeStatus::TooLarge, "over the limit");
    EXPECT_LT(decode.peak_rise, int64_t{64} << 20) << c.what << ": the decode raised the peak by " << decode.peak_rise
                                                   << " bytes";
    EXPECT_TRUE(decode.as_expected) << c.what << ": " << Decode(c.file).message;
  }
}

}  // namespace
}  // namespace orvanta
