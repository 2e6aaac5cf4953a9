// SPDX-License-Identifier: MIT
// Picture decoding of the formats users have, written here by the libraries
// directly so the decoder is checked against independent files.
#include "platform/codec.h"

#include <png.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/bad_pictures.h"
#include "tests/support/decode_in_child.h"

namespace orvanta {
namespace {
namespace fs = std::filesystem;

// Feeds DecodeImageMemory and DecodeImageFile with pictures made on the spot and checks status,
// size, message and colours. Encode and JpegOf turn one small gradient into PNG and JPEG bytes,
// Decode reads them back, and LargestError measures the result against the same gradient formulas.
// Other tests use flat colours to check reduced decoding, or damaged and overstated files to check
// refusals, with memory growth measured through DecodeInChild. The file tests work under the
// temporary folder and remove what they made.
constexpr int kWidth = 13, kHeight = 7;

// Red grows to the right, green downwards, blue is fixed: an easy picture
// to compare after lossy coding.
uint8_t Red(int x) { return static_cast<uint8_t>(x * 255 / (kWidth - 1)); }
// Dividing by kHeight - 1 makes the last row reach exactly 255: y = 0, 3 and 6 give 0, 127 and
// 255.
uint8_t Green(int y) { return static_cast<uint8_t>(y * 255 / (kHeight - 1)); }
constexpr uint8_t kBlue = 90;

// The pixels must hold kWidth * kHeight entries in the layout the format names. A colour map is
// passed only for the colour-mapped format, where each pixel is an index into it.
std::vector<uint8_t> Encode(png_uint_32 format, const std::vector<uint8_t>& pixels, const png_color* colormap = nullptr,
                            int colormap_entries = 0) {
  return testing::bad_pictures::PngOfPixels(pixels, kWidth, kHeight, format, colormap, colormap_entries);
}

// Builds the gradient in the channel layout of the given TurboJPEG pixel format. With K at 255 the
// CMYK formula gives back C, M and Y unchanged, so the CMYK file is held to the same expected
// picture as the RGB one.
std::vector<uint8_t> JpegOf(int pixel_format, int subsampling, int flags) {
  const int channels = tjPixelSize[pixel_format];
  std::vector<uint8_t> pixels(static_cast<std::size_t>(kWidth) * kHeight * channels);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      uint8_t* p = &pixels[(static_cast<std::size_t>(y) * kWidth + x) * channels];
      // Grey has one byte a pixel, so writing three here would spill into the next pixels and past
      // the end at the last one.
      if (pixel_format == TJPF_GRAY) {
        p[0] = Red(x);
      } else if (pixel_format == TJPF_CMYK) {
        // Stored inverted, as print software writes them: red = C * K / 255.
        p[0] = Red(x), p[1] = Green(y), p[2] = kBlue, p[3] = 255;
      } else {
        p[0] = Red(x), p[1] = Green(y), p[2] = kBlue;
      }
    }
  }
  // Best quality, so the decoded colours can be held to a small error.
  return testing::bad_pictures::JpegOfPixels(pixels, kWidth, kHeight, pixel_format, subsampling, flags, 100);
}

// Largest difference of any colour byte from the expected picture.
int LargestError(const Bitmap& bitmap, bool grey) {
  int worst = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // Needs a 24-bit bitmap of at least 13 x 7. Going through Row matters because 13 pixels take
      // 39 bytes and rows are padded to 40.
      const uint8_t* p = bitmap.Row(y) + x * 3;
      // Listed blue, green, red as the bitmap stores them. A grey picture repeats the red ramp in
      // all three.
      const int expected[3] = {grey ? Red(x) : kBlue, grey ? Red(x) : Green(y), Red(x)};
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(p[c] - expected[c]));
    }
  }
  return worst;
}

// The name "pic" is what error messages must start with. No size to cover is given, so JPEGs come
// out whole.
DecodeResult Decode(const std::vector<uint8_t>& bytes) { return DecodeImageMemory(bytes.data(), bytes.size(), "pic"); }

TEST(Codec, PngVariantsDecodeToPlainColour) {
  std::vector<uint8_t> rgb, rgba, rgb16, grey;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      rgb.insert(rgb.end(), {Red(x), Green(y), kBlue});
      rgba.insert(rgba.end(), {Red(x), Green(y), kBlue, 255});
      // Doubling the byte gives v * 257, whose high byte is v whichever way round the two are
      // read.
      for (uint8_t byte : {Red(x), Green(y), kBlue}) rgb16.insert(rgb16.end(), {byte, byte});  // either byte order
      grey.push_back(Red(x));
    }
  }
  std::vector<uint8_t> indices;
  std::vector<png_color> palette;
  // Green is a constant 40 here instead of the ramp, so LargestError does not apply and single
  // bytes are checked below.
  for (int x = 0; x < kWidth; ++x) palette.push_back({Red(x), 40, kBlue});
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) indices.push_back(static_cast<uint8_t>(x));
  }

  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    int tolerance;
    bool grey;
  };
  const Case cases[] = {
      {"rgb", Encode(PNG_FORMAT_RGB, rgb), 0, false},
      {"rgba", Encode(PNG_FORMAT_RGBA, rgba), 0, false},
      // Written with libpng's gamma chunk for linear light; the samples pass
      // through as stored, the high byte of each.
      {"16-bit", Encode(PNG_FORMAT_RGB | PNG_FORMAT_FLAG_LINEAR, rgb16), 0, false},
      {"grey", Encode(PNG_FORMAT_GRAY, grey), 0, true},
  };
  for (const Case& c : cases) {
    DecodeResult result = Decode(c.file);
    // An ASSERT, because the lines after it dereference the optional bitmap.
    ASSERT_EQ(result.status, DecodeStatus::Ok) << c.what << ": " << result.message;
    EXPECT_EQ(result.bitmap->Width(), kWidth);
    EXPECT_EQ(result.bitmap->Height(), kHeight);
    // Alpha, 16-bit samples and grey are each brought down to the same 24-bit form.
    EXPECT_EQ(result.bitmap->Format(), PixelFormat::Bits24);
    EXPECT_LE(LargestError(*result.bitmap, c.grey), c.tolerance) << c.what;
  }

  DecodeResult paletted =
      Decode(Encode(PNG_FORMAT_RGB_COLORMAP, indices, palette.data(), static_cast<int>(palette.size())));
  ASSERT_EQ(paletted.status, DecodeStatus::Ok) << paletted.message;
  // Column 5 of row 3 tells a palette lookup from the gradient: green is 40 where the ramp would
  // give 127, and red is 5 * 255 / 12 = 106.
  EXPECT_EQ(paletted.bitmap->Row(3)[5 * 3 + 1], 40);
  EXPECT_EQ(paletted.bitmap->Row(3)[5 * 3 + 2], Red(5));
}

TEST(Codec, TransparentPngPixelsComeOutBlack) {
  std::vector<uint8_t> rgba(static_cast<std::size_t>(kWidth) * kHeight * 4, 0);
  for (std::size_t i = 0; i < rgba.size(); i += 4) rgba[i] = 200;  // red, fully transparent
  DecodeResult result = Decode(Encode(PNG_FORMAT_RGBA, rgba));
  ASSERT_EQ(result.status, DecodeStatus::Ok);
  // Simply dropping the alpha byte would give 0xC80000 here, the stored red of 200.
  EXPECT_EQ(result.bitmap->PixelAt(4, 4), 0u);
}

// The colour files keep chroma at full resolution (4:4:4), because sharing it between neighbouring
// pixels would blur the gradient and push the error up.
TEST(Codec, JpegVariantsDecodeToPlainColour) {
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    bool grey;
  };
  const Case cases[] = {
      {"colour", JpegOf(TJPF_RGB, TJSAMP_444, 0), false},
      {"progressive", JpegOf(TJPF_RGB, TJSAMP_444, TJFLAG_PROGRESSIVE), false},
      {"greyscale", JpegOf(TJPF_GRAY, TJSAMP_GRAY, 0), true},
      {"cmyk", JpegOf(TJPF_CMYK, TJSAMP_444, 0), false},
  };
  for (const Case& c : cases) {
    DecodeResult result = Decode(c.file);
    ASSERT_EQ(result.status, DecodeStatus::Ok) << c.what << ": " << result.message;
    EXPECT_EQ(result.bitmap->Width(), kWidth) << c.what;
    EXPECT_EQ(result.bitmap->Height(), kHeight) << c.what;
    // JPEG is lossy even at quality 100, so a small error is allowed where the PNG test demands 0.
    EXPECT_LE(LargestError(*result.bitmap, c.grey), 6) << c.what;
  }
}

// The decoder is expected to pick the strongest reduction whose width and height both reach the
// wanted size. 25 x 15 is met by a quarter; 26 x 15 fails on width alone and needs the half, 50 x
// 30. If even the whole picture is too small, it comes out unreduced.
TEST(Codec, JpegIsReducedWhileDecodingAsFarAsItStillCovers) {
  // 100 x 60 of one colour: reduced by 1/2, 1/4 or 1/8 it is ceil(100 / d)
  // x ceil(60 / d), and still that colour.
  constexpr int width = 100, height = 60;
  // One flat colour survives both scaling and 4:2:0 chroma sharing, so a single pixel can be
  // checked at any size.
  auto flat = [&](int pixel_format) {
    std::vector<uint8_t> pixels(static_cast<std::size_t>(width) * height * tjPixelSize[pixel_format]);
    for (std::size_t i = 0; i < pixels.size(); i += tjPixelSize[pixel_format]) {
      pixels[i] = 200, pixels[i + 1] = 120, pixels[i + 2] = 40;
      if (pixel_format == TJPF_CMYK) pixels[i + 3] = 255;
    }
    return testing::bad_pictures::JpegOfPixels(pixels, width, height, pixel_format, TJSAMP_420, 0, 100);
  };
  const std::vector<uint8_t> rgb = flat(TJPF_RGB), cmyk = flat(TJPF_CMYK);
  struct Case {
    const char* what;
    // A reference, so rgb and cmyk have to outlive the cases.
    const std::vector<uint8_t>& file;
    std::optional<CoverSize> cover;
    int32_t width, height;
  };
  const Case cases[] = {
      {"no size to cover", rgb, std::nullopt, 100, 60},
      {"a quarter covers exactly", rgb, CoverSize{25, 15}, 25, 15},
      {"one more column needs the half", rgb, CoverSize{26, 15}, 50, 30},
      {"an eighth rounds up", rgb, CoverSize{13, 8}, 13, 8},
      {"the whole size", rgb, CoverSize{100, 60}, 100, 60},
      {"larger than the picture on one side", rgb, CoverSize{101, 1}, 100, 60},
      {"cmyk", cmyk, CoverSize{25, 15}, 25, 15},
  };
  for (const Case& c : cases) {
    DecodeResult result = DecodeImageMemory(c.file.data(), c.file.size(), "pic", c.cover);
    ASSERT_EQ(result.status, DecodeStatus::Ok) << c.what << ": " << result.message;
    EXPECT_EQ(result.bitmap->Width(), c.width) << c.what;
    EXPECT_EQ(result.bitmap->Height(), c.height) << c.what;
    // The stored size stays 100 x 60 whatever the reduction, so a caller can still learn the
    // picture's real size.
    EXPECT_EQ(result.stored_width, width) << c.what;
    EXPECT_EQ(result.stored_height, height) << c.what;
    // Bytes are blue, green, red, hence 40, 120, 200 below. For a width of 25 the offset is 25 / 2
    // * 3 = 36, the start of column 12.
    const uint8_t* middle = result.bitmap->Row(c.height / 2) + c.width / 2 * 3;
    EXPECT_NEAR(middle[0], 40, 3) << c.what;
    EXPECT_NEAR(middle[1], 120, 3) << c.what;
    EXPECT_NEAR(middle[2], 200, 3) << c.what;
  }
  // A PNG has no cheap reduction and comes out whole.
  const std::vector<uint8_t> png = Encode(PNG_FORMAT_GRAY, std::vector<uint8_t>(kWidth * kHeight, 7));
  DecodeResult whole = DecodeImageMemory(png.data(), png.size(), "pic", CoverSize{2, 2});
  ASSERT_EQ(whole.status, DecodeStatus::Ok);
  EXPECT_EQ(whole.bitmap->Width(), kWidth);
  EXPECT_EQ(whole.stored_width, kWidth);
}

TEST(Codec, RefusesDamagedAndOversizedPictures) {
  const std::vector<uint8_t> good = JpegOf(TJPF_RGB, TJSAMP_444, 0);
  // Half the file keeps the start of a valid JPEG but loses its end.
  std::vector<uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
  std::vector<uint8_t> png = Encode(PNG_FORMAT_GRAY, std::vector<uint8_t>(kWidth * kHeight, 7));
  std::vector<uint8_t> huge_png = png;
  // IHDR width and height are the big-endian words at offsets 16 and 20;
  // the header's checksum no longer matches, which libpng reports as damage
  // unless the size check comes first; either way no pixels are allocated.
  for (int offset : {16, 20})
    huge_png[offset] = 0, huge_png[offset + 1] = 0, huge_png[offset + 2] = 0xEA, huge_png[offset + 3] = 0x60;

  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    DecodeStatus status;
  };
  const Case cases[] = {
      {"truncated jpeg", truncated, DecodeStatus::Corrupt},
      {"60000 x 60000 jpeg", testing::bad_pictures::WithSize(good, 60000, 60000), DecodeStatus::TooLarge},
      {"empty", {}, DecodeStatus::Corrupt},
      {"text", {'h', 'e', 'l', 'l', 'o'}, DecodeStatus::UnsupportedFormat},
  };
  for (const Case& c : cases) {
    DecodeResult result = Decode(c.file);
    EXPECT_EQ(result.status, c.status) << c.what << ": " << result.message;
    // A refused picture hands back no bitmap, not even the rows a truncated file could still
    // yield.
    EXPECT_FALSE(result.bitmap.has_value()) << c.what;
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(result.message.rfind("pic: ", 0), 0u) << c.what;
  }
  // Kept out of the table because either refusal is acceptable; what counts is that it is not Ok
  // and has no bitmap.
  DecodeResult huge = Decode(huge_png);
  EXPECT_NE(huge.status, DecodeStatus::Ok);
  EXPECT_FALSE(huge.bitmap.has_value());
}

// A chunk declared far longer than the file, an ancillary chunk over the
// limit, and a JPEG whose size no file of its length can hold (every 8 x 8
// block costs at least a bit) are refused before their memory is asked
// for.
TEST(Codec, ClaimsAreRefusedBeforeTheirMemoryIsAllocated) {
  std::vector<uint8_t> oversized = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // A valid header for a 1 x 1 picture, 8 bits a sample, RGB, so that the next chunk is the one
  // that gets refused.
  testing::bad_pictures::AppendChunk(oversized, "IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, 2, 0, 0, 0}, 13);
  // The 17 MiB are really present, so the declared length is honest and only the size limit can
  // refuse it.
  testing::bad_pictures::AppendChunk(oversized, "iTXt", std::vector<uint8_t>(17u << 20, 'x'), 17u << 20);
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    DecodeStatus status;
    const char* message;
  };
  // For 64558 x 1465, a single component already has 8070 * 184 = 1484880 blocks and so needs at
  // least that many bits, while 181 bytes hold 1448.
  const Case cases[] = {
      {"tEXt", testing::bad_pictures::PngDeclaringAHugeChunk("tEXt"), DecodeStatus::Corrupt,
       "longer than the rest of the file"},
      {"zTXt", testing::bad_pictures::PngDeclaringAHugeChunk("zTXt"), DecodeStatus::Corrupt,
       "longer than the rest of the file"},
      {"iTXt", testing::bad_pictures::PngDeclaringAHugeChunk("iTXt"), DecodeStatus::Corrupt,
       "longer than the rest of the file"},
      {"17 MiB iTXt", oversized, DecodeStatus::TooLarge, "over the limit"},
      // 94.6 megapixels, under the pixel limit, in 181 bytes.
      {"CMYK JPEG of 64558 x 1465", testing::bad_pictures::CmykJpegClaiming(64558, 1465, 181), DecodeStatus::Corrupt,
       "181 bytes cannot hold a JPEG of 64558 x 1465 pixels"},
      // Arithmetic coding could hold that many in that little, but not cut
      // short.
      {"arithmetic-coded CMYK JPEG of 64558 x 1465", testing::bad_pictures::CmykJpegClaiming(64558, 1465, 181, 0xC9),
       DecodeStatus::Corrupt, "the file ends before its end marker"},
  };
  for (const Case& c : cases) {
    // Holds the short files to exactly 88 bytes, so a huge claim stays paired with a tiny file.
    if (c.file.size() < 100) {
      EXPECT_EQ(c.file.size(), 88u) << c.what;
    }
    // The expected status and message go in with the file, and the verdict comes back as one flag
    // beside the memory figure.
    const testing::ChildDecode decode = testing::DecodeInChild(c.file, c.status, c.message);
    // 64 MiB leaves room for the 17 MiB file, yet the claimed JPEG at 3 bytes a pixel would take
    // about 270 MiB and exceed it.
    EXPECT_LT(decode.peak_rise, int64_t{64} << 20)
        << c.what << ": the decode raised the peak by " << decode.peak_rise << " bytes";
    EXPECT_TRUE(decode.as_expected) << c.what << ": another status or message";
  }
}

TEST(Codec, FilesThatAreNotPicturesAreNamedInTheMessage) {
  // The process id keeps test runs at the same time out of each other's folder.
  const fs::path folder = fs::temp_directory_path() / ("orvanta-codec-" + std::to_string(getpid()));
  fs::create_directories(folder / "dir.jpg");
  // The target is relative to the link's own folder, so the link points at itself and cannot be
  // resolved. That must be reported as Unreadable, not as a missing file.
  fs::create_symlink("loop", folder / "loop");
  struct Case {
    fs::path path;
    DecodeStatus status;
  };
  const Case cases[] = {
      {folder / "missing.jpg", DecodeStatus::NotFound},
      {folder / "dir.jpg", DecodeStatus::NotAFile},
      {folder / "loop", DecodeStatus::Unreadable},
  };
  for (const Case& c : cases) {
    DecodeResult result = DecodeImageFile(c.path.string());
    // EXPECT rather than ASSERT, so a failing case still reaches the removal of the folder below.
    EXPECT_EQ(result.status, c.status) << c.path;
    EXPECT_EQ(result.message.rfind(c.path.string() + ": ", 0), 0u) << result.message;
  }
  fs::remove_all(folder);
}

TEST(Codec, PngWrittenReadsBackExactly) {
  Bitmap bitmap(5, 3, PixelFormat::Bits32);
  for (int y = 0; y < 3; ++y) {
    // Blue is x * 40 + y * 7, at most 174, so it never carries into green, which is x * 16. Pixel
    // (3, 2) is 0x3086 below the fourth byte, and no two pixels are alike.
    for (int x = 0; x < 5; ++x)
      bitmap.SetPixelAt(x, y, 0xAB000000u | static_cast<uint32_t>(x * 40 + y * 7 + (x << 12)));
  }
  const std::string path =
      (fs::temp_directory_path() / ("orvanta-codec-" + std::to_string(getpid()) + ".png")).string();
  // The returned optional holds an error, so an empty one means the file was written.
  ASSERT_FALSE(EncodePngFile(bitmap, path).has_value());
  DecodeResult result = DecodeImageFile(path);
  // Removed before the status check, which would otherwise leave the file behind when it fails.
  fs::remove(path);
  ASSERT_EQ(result.status, DecodeStatus::Ok);
  for (int y = 0; y < 3; ++y) {
    // The fourth byte 0xAB is not expected back, since the picture is read as plain colour.
    for (int x = 0; x < 5; ++x) EXPECT_EQ(result.bitmap->PixelAt(x, y), bitmap.PixelAt(x, y) & 0xFFFFFFu);
  }
}

}  // namespace
}  // namespace orvanta
