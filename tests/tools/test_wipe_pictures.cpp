// SPDX-License-Identifier: MIT
// The renderer's soft, smooth and inverted wipes and its wipe pictures
// (--effect luma:FILE): the library's frames, whichever way the run goes,
// and bad wipe pictures refused with one line before anything is written.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orvanta/frame.hpp"
#include "orvanta/luma.hpp"
#include "orvanta/transition.hpp"
#include "tests/api/caller_image.h"
#include "tests/tools/renderer_fixture.h"

namespace orvanta::testing {
namespace {

constexpr int32_t kWidth = 24, kHeight = 16, kFrames = 6;

// A radial wipe picture: the middle turns first.
std::vector<uint16_t> RadialLevels() {
  std::vector<uint16_t> levels;
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      const double distance = std::hypot(x + 0.5 - kWidth / 2.0, y + 0.5 - kHeight / 2.0);
      levels.push_back(static_cast<uint16_t>(std::lround(65535 * std::min(1.0, distance / (kWidth / 2.0)))));
    }
  }
  return levels;
}

void WritePgm16(const fs::path& path, const std::vector<uint16_t>& levels) {
  std::ofstream out(path, std::ios::binary);
  out << "P5\n" << kWidth << " " << kHeight << "\n65535\n";
  for (const uint16_t level : levels) out.put(static_cast<char>(level >> 8)).put(static_cast<char>(level & 0xFF));
}

class WipePictureTest : public RendererTest {
 protected:
  // The run's frames as the renderer writes them.
  std::vector<Bitmap> Rendered(const std::string& flags) {
    const fs::path out = folder_ / "frames";
    fs::remove_all(out);
    const RunResult result = Run("render --frames " + std::to_string(kFrames) + " " + flags + " --from " + from_path_ +
                                 " --to " + to_path_ + " --out " + out.string());
    EXPECT_EQ(result.exit_code, 0) << result.err;
    std::vector<Bitmap> frames;
    for (int k = 1; k <= kFrames; ++k) {
      char name[32];
      std::snprintf(name, sizeof name, "frame-%04d.png", k);
      const DecodeResult decoded = DecodeImageFile((out / name).string());
      if (!decoded.bitmap) {
        ADD_FAILURE() << name << " is missing";
        return frames;
      }
      frames.push_back(*decoded.bitmap);
    }
    return frames;
  }

  // Frame `index` as the library draws it with the same options.
  Bitmap Library(const api::Options& options, int32_t index) {
    CallerImage from = CallerImage::From(from_, api::PixelLayout::Bgr24, api::RowOrder::TopDown, 0);
    CallerImage to = CallerImage::From(to_, api::PixelLayout::Bgr24, api::RowOrder::TopDown, 0);
    CallerImage out = from;
    const api::Outcome drawn = api::DrawFrame(from.Wrap(), to.Wrap(), options, index, out.Wrap());
    EXPECT_TRUE(drawn) << drawn.message;
    return BitmapFrom(kWidth, kHeight, PixelFormat::Bits24, [&](int32_t x, int32_t y) { return out.Colour(x, y); });
  }

  const Bitmap from_ = PatternBitmap(kWidth, kHeight, PixelFormat::Bits24, 1);
  const Bitmap to_ = PatternBitmap(kWidth, kHeight, PixelFormat::Bits24, 2);
  std::string from_path_, to_path_;

  void SetUp() override {
    RendererTest::SetUp();
    from_path_ = WritePicture("a.png", from_);
    to_path_ = WritePicture("b.png", to_);
  }
};

// Soft, smooth and inverted runs of an effect and of a wipe picture, forward
// and backward, are the library's DrawFrame frames to the byte: a run
// backwards reads its map the other way round rather than replaying the
// swapped run, as the library does.
TEST_F(WipePictureTest, RenderedLumaRunsAreTheLibrarysFrames) {
  const std::vector<uint16_t> levels = RadialLevels();
  const fs::path wipe = folder_ / "radial.pgm";
  WritePgm16(wipe, levels);
  const api::LumaPicture picture{levels.data(), kWidth, kHeight, kWidth * sizeof(uint16_t), 16};
  struct Case {
    std::string flags;
    bool wipe_picture;
    double softness;
    bool smooth, invert, reverse;
  };
  const Case cases[] = {
      {"--effect 84 --softness 0.3", false, 0.3, false, false, false},
      {"--effect 110 --smooth --reverse", false, 0, true, false, true},
      {"--effect 84 --softness 0.1 --smooth --invert", false, 0.1, true, true, false},
      {"--effect luma:" + wipe.string(), true, 0, false, false, false},
      {"--effect luma:" + wipe.string() + " --softness 0.2 --invert --threads 3", true, 0.2, false, true, false},
      {"--effect luma:" + wipe.string() + " --softness 0.2 --reverse", true, 0.2, false, false, true},
  };
  for (const Case& run : cases) {
    SCOPED_TRACE(run.flags);
    api::Options options;
    options.effect = run.wipe_picture ? 1 : std::stoi(run.flags.substr(9));
    options.frames = kFrames;
    options.softness = run.softness;
    options.smooth = run.smooth;
    options.invert = run.invert;
    options.reverse = run.reverse;
    if (run.wipe_picture) options.luma = &picture;
    const std::vector<Bitmap> rendered = Rendered(run.flags);
    ASSERT_EQ(rendered.size(), static_cast<std::size_t>(kFrames));
    for (int32_t k = 0; k < kFrames; ++k) EXPECT_TRUE(BitmapsEqual(rendered[k], Library(options, k))) << "frame " << k;
  }
}

// A wipe picture that cannot be used ends the command with exit 3 and one
// line naming the file, and nothing is written.
TEST_F(WipePictureTest, BadWipePicturesAreRefusedWithOneLine) {
  const auto write = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
    return (folder_ / name).string();
  };
  const std::string empty = write("empty.pgm", "P5\n0 0\n255\n");
  const std::string text = write("text.pgm", "not a picture\n");
  const std::string colour =
      WritePicture("colour.png", BitmapFrom(2, 2, PixelFormat::Bits24, [](int32_t, int32_t) { return 0x102030u; }));
  const std::string missing = (folder_ / "missing.pgm").string();
  const std::pair<std::string, std::string> cases[] = {
      {empty, empty + ": the picture has no pixels"},
      {text, text + ": not a PGM, PNG or JPEG picture"},
      {colour, colour + ": not a greyscale picture: pixel 0, 0 is red 16, green 32, blue 48"},
      {missing, missing + ": No such file or directory"},
  };
  for (const auto& [file, message] : cases) {
    SCOPED_TRACE(file);
    const RunResult result = Run("render --effect luma:" + file + " --softness 0.1 --from " + from_path_ + " --to " +
                                 to_path_ + " --out " + (folder_ / "frames").string());
    EXPECT_EQ(result.exit_code, 3);
    EXPECT_EQ(result.err, "orvanta-cli render: " + message + "\n");
    EXPECT_FALSE(fs::exists(folder_ / "frames"));
  }
}

}  // namespace
}  // namespace orvanta::testing
