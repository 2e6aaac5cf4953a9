// SPDX-License-Identifier: MIT
// The renderer's output formats, each read back by an independent reader.
#include <webp/demux.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/codec.h"
#include "tests/support/bitmap_testing.h"
#include "tests/tools/renderer_fixture.h"

namespace orvanta {
namespace {
using testing::RendererTest;
using testing::RunResult;
namespace fs = std::filesystem;

// A file that cannot be opened gives an empty vector rather than an error, so callers notice it
// through their checks on the content or size.
std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Both pictures are 30 x 20 with different patterns, so a run needs no fitting unless it asks for
// a size, and a frame showing the wrong picture can be told apart.
class RendererOutputTest : public RendererTest {
 protected:
  void SetUp() override {
    RendererTest::SetUp();
    from_ = WritePicture("a.png", testing::PatternBitmap(30, 20, PixelFormat::Bits24, 1));
    to_ = WritePicture("b.png", testing::PatternBitmap(30, 20, PixelFormat::Bits24, 2));
  }
  // Starts with a space and ends without one, so it can follow any flag directly and the next
  // piece must bring its own space.
  std::string Pictures() const { return " --from " + from_ + " --to " + to_; }

  std::string from_, to_;
};

// Speed 40 is the time each frame stays up, in milliseconds, which the timestamps below confirm.
TEST_F(RendererOutputTest, AnimatedWebpHasOneFrameAPassLoopsAndFollowsTheSpeed) {
  const fs::path out = folder_ / "run.webp";
  const RunResult result = Run("render --effect 5 --step 10 --speed 40" + Pictures() + " --out " + out.string());
  ASSERT_EQ(result.exit_code, 0) << result.err;
  ExpectFolderHolds({"a.png", "b.png", "run.webp"});

  const std::vector<uint8_t> bytes = ReadBytes(out);
  // WebPData points at the vector's memory without copying it, so bytes must stay alive and
  // unchanged until the decoder is deleted.
  WebPData data{bytes.data(), bytes.size()};
  WebPAnimDecoderOptions options;
  // The defaults set here give RGBA output, which the channel order in the pixel loop relies on.
  WebPAnimDecoderOptionsInit(&options);
  WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
  ASSERT_NE(decoder, nullptr);
  WebPAnimInfo info;
  ASSERT_TRUE(WebPAnimDecoderGetInfo(decoder, &info));
  EXPECT_EQ(info.canvas_width, 30u);
  EXPECT_EQ(info.canvas_height, 20u);
  EXPECT_EQ(info.frame_count, 11u);  // step 10: 1 + 100 / 10 frames
  EXPECT_EQ(info.loop_count, 0u);    // forever
  std::vector<int> timestamps;
  // The decoder owns this buffer and draws each frame over the one before, so after the loop it
  // holds the last frame.
  uint8_t* pixels = nullptr;
  int timestamp = 0;
  while (WebPAnimDecoderGetNext(decoder, &pixels, &timestamp)) timestamps.push_back(timestamp);
  ASSERT_EQ(timestamps.size(), 11u);
  // The decoder reports when a frame ends, not when it starts: the first is 40 rather than 0, and
  // the eleventh is 11 x 40 = 440.
  EXPECT_EQ(timestamps[0], 40);
  EXPECT_EQ(timestamps[10], 440);
  // Lossless by default: the last frame is the picture exactly.
  const Bitmap to = testing::PatternBitmap(30, 20, PixelFormat::Bits24, 2);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 30; ++x) {
      // Rows follow one another without padding, 30 pixels of 4 bytes: pixel (1, 2) starts at byte
      // (2 x 30 + 1) x 4 = 244.
      const uint8_t* rgba = pixels + (y * 30 + x) * 4;
      // PixelAt gives 0xRRGGBB with blue in the low byte, so red, first in memory, moves up to
      // bits 16 to 23.
      const uint32_t bgr = rgba[2] | rgba[1] << 8 | rgba[0] << 16;
      ASSERT_EQ(bgr, to.PixelAt(x, y)) << x << ", " << y;
    }
  }
  // The decoder goes last because pixels points into its memory.
  WebPAnimDecoderDelete(decoder);
}

TEST_F(RendererOutputTest, Y4mStreamStatesItsLayoutAndHoldsWholeFrames) {
  struct Case {
    const char* chroma;
    const char* header_tag;
    std::size_t plane_bytes;  // luma plus both chroma planes of 30 x 20 (or 31 x 21)
    const char* size;
  };
  // The odd size shows that halved chroma rounds up: 31 x 21 has planes of 16 x 11, so a frame is
  // 651 + 2 x 176 = 1003 bytes. Rounding down to 15 x 10 would lose the last column and row.
  const Case cases[] = {
      {"420", "C420jpeg", 30 * 20 + 2 * 15 * 10, "30x20"},
      {"444", "C444", 3 * 30 * 20, "30x20"},
      {"420", "C420jpeg", 31 * 21 + 2 * 16 * 11, "31x21"},
  };
  for (const Case& c : cases) {
    const fs::path out = folder_ / "run.y4m";
    const RunResult result = Run("render --effect 3 --step 25 --chroma " + std::string(c.chroma) + " --size " + c.size +
                                 Pictures() + " --out " + out.string());
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const std::vector<uint8_t> bytes = ReadBytes(out);
    // A string made from the whole range keeps zero bytes, so the plane data after the header does
    // not cut it short.
    const std::string text(bytes.begin(), bytes.end());
    const std::size_t header_end = text.find('\n');
    const std::string header = text.substr(0, header_end);
    const std::string size(c.size);
    // rfind with position 0 matches at the very start or not at all, which makes it a prefix test.
    // The cuts at 2 and 3 need a two-digit width: "31x21" gives 31 and 21. F1000:20 is a rate of
    // 1000 / 20 = 50 frames a second.
    EXPECT_EQ(header.rfind(
                  "YUV4MPEG2 W" + size.substr(0, 2) + " H" + size.substr(3) + " F1000:20 Ip A1:1 " + c.header_tag, 0),
              0u)
        << header;
    // Five frames at step 25, each "FRAME\n" and its planes.
    EXPECT_EQ(bytes.size(), header_end + 1 + 5 * (6 + c.plane_bytes)) << c.chroma << " " << c.size;
    // The total size cannot show where the markers are; this pins the first one directly after the
    // header line.
    EXPECT_EQ(text.compare(header_end + 1, 6, "FRAME\n"), 0);
    // The cases share one name, so the file is removed to keep the next case from reading this
    // one's output.
    fs::remove(out);
  }
}

// With "-" as output the stream itself is standard output. The exact size, three frames of 6 + 900
// bytes after the header at step 50, leaves no room for a progress line mixed into it.
TEST_F(RendererOutputTest, Y4mGoesToStandardOutputForAPipe) {
  const RunResult result = Run("render --effect 3 --step 50" + Pictures() + " --out -");
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out.rfind("YUV4MPEG2 W30 H20 ", 0), 0u);
  EXPECT_EQ(result.out.size(), result.out.find('\n') + 1 + 3 * (6 + 30 * 20 + 2 * 15 * 10));
}

TEST_F(RendererOutputTest, ContactSheetLaysOutTheChosenFramesInAGrid) {
  const fs::path out = folder_ / "sheet.png";
  const RunResult result = Run("render --effect 5 --sheet 6" + Pictures() + " --out " + out.string());
  ASSERT_EQ(result.exit_code, 0) << result.err;
  DecodeResult sheet = DecodeImageFile(out.string());
  ASSERT_EQ(sheet.status, DecodeStatus::Ok) << sheet.message;
  // Six tiles of 30 x 20 in three columns and two rows, 4-pixel gaps and a
  // 18-pixel label strip under each row.
  EXPECT_EQ(sheet.bitmap->Width(), 4 + 3 * (30 + 4));
  EXPECT_EQ(sheet.bitmap->Height(), 4 + 2 * (20 + 18));
  // The last tile is the last frame: the whole picture.
  const Bitmap to = testing::PatternBitmap(30, 20, PixelFormat::Bits24, 2);
  // The sixth tile is in the third column and second row: 4 + 2 x 34 = 72 across and 4 + 38 = 42
  // down. Its two opposite corners fix both its place and its unscaled size.
  const int left = 4 + 2 * 34, top = 4 + 38;
  EXPECT_EQ(sheet.bitmap->PixelAt(left, top), to.PixelAt(0, 0));
  EXPECT_EQ(sheet.bitmap->PixelAt(left + 29, top + 19), to.PixelAt(29, 19));
}

TEST_F(RendererOutputTest, SizeCoversAndCropsAndFromMayBeOmitted) {
  // A 30 x 20 picture fitted to 15 x 20 is scaled to 30 x 20 (already
  // covering) and its middle 15 columns kept.
  const Bitmap flat = testing::BitmapFrom(30, 20, PixelFormat::Bits24,
                                          [](int32_t x, int32_t) { return x < 15 ? 0x0000FFu : 0x00FF00u; });
  const std::string picture = WritePicture("flat.png", flat);
  const fs::path out = folder_ / "frames";
  // Without --from the clear colour takes the place of the first picture. Step 100 gives 1 + 100 /
  // 100 = 2 frames, one with nothing revealed and one complete.
  const RunResult result =
      Run("render --effect 5 --step 100 --size 16x20 --clear FF0000 --to " + picture + " --out " + out.string());
  ASSERT_EQ(result.exit_code, 0) << result.err;
  DecodeResult first = DecodeImageFile((out / "frame-0001.png").string());
  DecodeResult last = DecodeImageFile((out / "frame-0002.png").string());
  ASSERT_EQ(last.status, DecodeStatus::Ok);
  EXPECT_EQ(first.bitmap->PixelAt(8, 10), 0xFF0000u);  // the clear colour, red
  EXPECT_EQ(last.bitmap->Width(), 16);
  // At width 16 the crop drops (30 - 16) / 2 = 7 columns on each side, so these are source columns
  // 7 and 22, on either side of the colour change at 15. A crop from one edge, or squeezing the
  // picture to fit, would move that change.
  EXPECT_EQ(last.bitmap->PixelAt(0, 10), 0x0000FFu);
  EXPECT_EQ(last.bitmap->PixelAt(15, 10), 0x00FF00u);
}

// notes.txt serves twice: as an input that is not a picture, and as a plain file where the output
// path needs a folder.
TEST_F(RendererOutputTest, BadOutputRequestsFailCleanly) {
  std::ofstream((folder_ / "notes.txt").string()) << "not a picture";
  struct Case {
    const char* what;
    std::string arguments;
    int exit_code;
    const char* message;
  };
  // 16385 is one past the largest side allowed, and 0x0 has the right shape but no pixels. A .png
  // output holds a single sheet, so without --sheet it is refused as an output problem, with exit
  // 4.
  const Case cases[] = {
      {"size 0x0", "render --effect 1 --size 0x0" + Pictures() + " --out x.webp", 2, "--size must be WxH"},
      {"size too large", "render --effect 1 --size 16385x100" + Pictures() + " --out x.webp", 2,
       "each side from 1 to 16384"},
      {"unsupported input", "render --effect 1 --to " + (folder_ / "notes.txt").string() + " --out x.webp", 3,
       "not a JPEG, PNG, WebP, HEIF, AVIF or TIFF picture"},
      {"png without sheet", "render --effect 1" + Pictures() + " --out " + (folder_ / "one.png").string(), 4,
       "give --sheet K"},
      {"unwritable", "render --effect 1" + Pictures() + " --out " + (folder_ / "notes.txt").string() + "/x.webp", 4,
       "cannot create output file"},
      {"bad chroma", "render --effect 1 --chroma 422" + Pictures() + " --out x.y4m", 2, "--chroma must be 420 or 444"},
  };
  for (const Case& c : cases) {
    const RunResult result = Run(c.arguments);
    EXPECT_EQ(result.exit_code, c.exit_code) << c.what << ": " << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << c.what << ": " << result.err;
  }
  ExpectFolderHolds({"a.png", "b.png", "notes.txt"});
}

TEST_F(RendererOutputTest, ListJsonDescribesEveryEffect) {
  const RunResult result = Run("list --json");
  ASSERT_EQ(result.exit_code, 0);
  // The text is matched as written and not parsed, so a change in key order or spacing fails here
  // even if the JSON stays valid.
  EXPECT_NE(result.out.find("{\"number\": 1, \"name\": \"Expand from right\", \"family\": \"Stretch, slide and "
                            "reveal\", \"bits_per_pixel\": 24"),
            std::string::npos);
  EXPECT_NE(result.out.find("{\"number\": 176, \"name\": \"Slide out from top\""), std::string::npos);
  EXPECT_EQ(result.out.front(), '[');
}

}  // namespace
}  // namespace orvanta
