// SPDX-License-Identifier: MIT
// The luma wipe files in the programs they are made for: MLT's own luma
// transition (softness 0) run by melt, and GStreamer's shapewipe run by
// gst-launch, each between black and white, against the renderer's frames
// of the same run. The editors place a position their own way, so a share
// of the pixels, not all, must agree; the test prints the share it measured.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/bitmap_testing.h"
#include "tests/support/melt_run.h"
#include "tests/tools/renderer_fixture.h"

namespace orvanta::testing {
namespace {

constexpr int kWidth = 64, kHeight = 48, kFrames = 256;
// Frames of the run (and so positions) well inside it.
constexpr int kCheckedFrames[] = {20, 77, 128, 181, 240};
constexpr double kLeastAgreement = 0.99;

// Bars, shreds, curves, shapes, random squares, blinds, speckles, dissolve
// and random bars: one or more of every family with luma effects.
const int kEffects[] = {5, 53, 60, 67, 84, 110, 116, 124, 128, 137, 143, 150, 153, 164, 169, 171};

class LumaInEditors : public RendererTest, public ::testing::WithParamInterface<int> {
 protected:
  // The renderer's frames from black to white, each as whether a pixel is
  // white, top row first.
  std::vector<std::vector<bool>> RenderedFrames(int number) {
    const Bitmap black(kWidth, kHeight),
        white = BitmapFrom(kWidth, kHeight, PixelFormat::Bits24, [](int32_t, int32_t) { return 0xFFFFFFu; });
    const std::string from = WritePicture("black.png", black), to = WritePicture("white.png", white);
    const fs::path out = folder_ / "frames";
    const RunResult run = Run("render --effect " + std::to_string(number) + " --from " + from + " --to " + to +
                              " --frames " + std::to_string(kFrames) + " --handle 0 --out " + out.string());
    EXPECT_EQ(run.exit_code, 0) << run.err;
    std::vector<std::vector<bool>> frames;
    for (const int frame : kCheckedFrames) {
      char name[32];
      std::snprintf(name, sizeof name, "frame-%04d.png", frame + 1);
      const DecodeResult shown = DecodeImageFile((out / name).string());
      EXPECT_EQ(shown.status, DecodeStatus::Ok) << name;
      std::vector<bool> white_pixels;
      for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x)
          white_pixels.push_back(shown.bitmap && ((shown.bitmap->PixelAt(x, y) >> 8) & 0xFF) > 128);
      }
      frames.push_back(white_pixels);
    }
    return frames;
  }

  std::string MakeWipe(int number, const std::string& name) {
    const std::string path = (folder_ / name).string();
    const RunResult run = Run("luma --effect " + std::to_string(number) + " --size " + std::to_string(kWidth) + "x" +
                              std::to_string(kHeight) + " --out " + path);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    return path;
  }

  // The share of pixels on which an editor's picture (bytes_per_pixel
  // bytes, green second) and the renderer's frame agree on black or white.
  static double Agreement(const std::string& pixels, int bytes_per_pixel, std::size_t offset,
                          const std::vector<bool>& expected) {
    std::size_t same = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const std::size_t at = offset + i * static_cast<std::size_t>(bytes_per_pixel) + 1;
      same += at < pixels.size() && (static_cast<uint8_t>(pixels[at]) > 128) == expected[i];
    }
    return static_cast<double>(same) / static_cast<double>(expected.size());
  }

  static int System(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

// A transition of kFrames - 1 frames puts frame f at position f / (kFrames
// - 1), the position of the run's frame f; the frame after it is all white,
// as the run's last frame is.
TEST_P(LumaInEditors, MeltLumaTransitionMatchesTheRenderedFrames) {
  const int number = GetParam();
  const std::vector<std::vector<bool>> expected = RenderedFrames(number);
  const std::string wipe = MakeWipe(number, "wipe.pgm");
  const fs::path profile = folder_ / "profile", out = folder_ / "melt.rgba";
  std::FILE* file = std::fopen(profile.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fprintf(
      file,
      "description=luma test\nframe_rate_num=25\nframe_rate_den=1\nwidth=%d\nheight=%d\nprogressive=1\n"
      "sample_aspect_num=1\nsample_aspect_den=1\ndisplay_aspect_num=%d\ndisplay_aspect_den=%d\ncolorspace=601\n",
      kWidth, kHeight, kWidth, kHeight);
  std::fclose(file);
  const std::string last = std::to_string(kFrames - 1);
  const std::size_t frame_bytes = static_cast<std::size_t>(kWidth * kHeight * 4);
  ASSERT_EQ(RunMeltUntilComplete(
                std::string(MELT_PATH) + " -quiet -profile " + profile.string() + " colour:0x000000ff out=" + last +
                    " -track colour:0xffffffff out=" + last + " -transition luma resource=" + wipe +
                    " softness=0 in=0 out=" + std::to_string(kFrames - 2) + " a_track=0 b_track=1 -consumer avformat:" +
                    out.string() + " f=rawvideo pix_fmt=rgba real_time=0 >/dev/null 2>&1",
                out, frame_bytes * kFrames),
            0);
  const std::string pixels = ReadAll(out);
  ASSERT_EQ(pixels.size(), frame_bytes * kFrames);
  for (std::size_t k = 0; k < std::size(kCheckedFrames); ++k) {
    const double agreement =
        Agreement(pixels, 4, frame_bytes * static_cast<std::size_t>(kCheckedFrames[k]), expected[k]);
    std::printf("effect %d, melt frame %d: %.4f of the pixels agree\n", number, kCheckedFrames[k], agreement);
    EXPECT_GE(agreement, kLeastAgreement) << "frame " << kCheckedFrames[k];
  }
}

// shapewipe makes the old picture transparent, over the new one, where the
// wipe is below the position, strictly: at exactly f / (kFrames - 1) the
// pixels that turn at frame f still show the old picture (up to 1 % of them
// in a dissolve), so frame f is taken half a frame later.
TEST_P(LumaInEditors, GstreamerShapewipeMatchesTheRenderedFrames) {
  const int number = GetParam();
  const std::vector<std::vector<bool>> expected = RenderedFrames(number);
  const std::string wipe = MakeWipe(number, "wipe.png");
  const std::string caps = "video/x-raw,format=AYUV,width=" + std::to_string(kWidth) +
                           ",height=" + std::to_string(kHeight) + ",framerate=25/1";
  for (std::size_t k = 0; k < std::size(kCheckedFrames); ++k) {
    const fs::path out = folder_ / ("shapewipe-" + std::to_string(k) + ".rgb");
    char position[32];
    std::snprintf(position, sizeof position, "%.9f", (kCheckedFrames[k] + 0.5) / (kFrames - 1));
    ASSERT_EQ(
        System(std::string(GST_LAUNCH_PATH) +
               " -q compositor name=mix ! videoconvert ! video/x-raw,format=RGB ! filesink location=" + out.string() +
               " videotestsrc pattern=white num-buffers=1 ! " + caps + " ! mix.sink_0 filesrc location=" + wipe +
               " ! pngdec ! videoconvert ! video/x-raw,format=GRAY16_LE ! wipe.mask_sink videotestsrc pattern=black "
               "num-buffers=1 ! " +
               caps + " ! shapewipe name=wipe position=" + position + " ! mix.sink_1 >/dev/null 2>&1"),
        0);
    const std::string pixels = ReadAll(out);
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(kWidth * kHeight * 3));
    const double agreement = Agreement(pixels, 3, 0, expected[k]);
    std::printf("effect %d, shapewipe position %s: %.4f of the pixels agree\n", number, position, agreement);
    EXPECT_GE(agreement, kLeastAgreement) << "position " << position;
  }
}

INSTANTIATE_TEST_SUITE_P(LumaFamilies, LumaInEditors, ::testing::ValuesIn(kEffects),
                         [](const ::testing::TestParamInfo<int>& effect) { return std::to_string(effect.param); });

}  // namespace
}  // namespace orvanta::testing
