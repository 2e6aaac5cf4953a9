// SPDX-License-Identifier: MIT
// The renderer's frame schedules beyond a fixed step: --frames and --easing.
#include <cstdio>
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

// Runs the renderer with different schedule flags and judges each run by its exit code, its error
// text and the output it leaves. A good schedule is checked against the reveal widths its easing
// formula gives, or by comparing the bytes of a one-thread run with those of a five-thread run. A
// bad schedule has to stop with exit code 2 before the output folder exists.
TEST_F(RendererTest, FramesAndEasingSpreadTheRevealOverTheRun) {
  const Bitmap from = testing::PatternBitmap(10, 7, PixelFormat::Bits24, 1);
  const Bitmap to = testing::PatternBitmap(10, 7, PixelFormat::Bits24, 2);
  const std::string a = WritePicture("a.png", from), b = WritePicture("b.png", to);
  const fs::path out = folder_ / "frames";

  // "Reveal from left" over 5 frames eased in: PartW is 10 times CSS's
  // ease-in at k / 4, to the nearest pixel, for k = 0 to 4.
  const RunResult result =
      Run("render --effect 5 --frames 5 --easing ease-in --from " + a + " --to " + b + " --out " + out.string());
  ASSERT_EQ(result.exit_code, 0) << result.err;
  // For k = 2 the width is 10 * 4 / 16 = 2.5, which MulDiv rounds away from zero to 3; k = 1 gives
  // 0.625, so 1, and k = 3 gives 5.625, so 6.
  ExpectRevealFromLeftFrames(out, from, to, {0, 1, 3, 6, 10});
}

// Backwards, frame k is frame N - 1 - k of the run of the two pictures
// swapped, for an effect drawn straight and one replayed, on one thread and
// on several.
TEST_F(RendererTest, AReverseRunIsTheSwappedRunBackwards) {
  const std::string a = WritePicture("a.png", testing::PatternBitmap(12, 8, PixelFormat::Bits24, 1));
  const std::string b = WritePicture("b.png", testing::PatternBitmap(12, 8, PixelFormat::Bits24, 2));
  const auto frames = [&](const std::string& flags, const std::string& name) {
    const fs::path out = folder_ / name;
    const RunResult result = Run("render --frames 6 " + flags + " --out " + out.string());
    EXPECT_EQ(result.exit_code, 0) << result.err;
    std::vector<Bitmap> decoded;
    for (int k = 1; k <= 6; ++k) {
      char file[32];
      std::snprintf(file, sizeof file, "frame-%04d.png", k);
      decoded.push_back(*DecodeImageFile((out / file).string()).bitmap);
    }
    return decoded;
  };
  for (const char* run : {"--effect 84 --threads 1", "--effect 129 --threads 3"}) {
    SCOPED_TRACE(run);
    const std::vector<Bitmap> forward = frames(std::string(run) + " --from " + b + " --to " + a, "forward");
    const std::vector<Bitmap> backward = frames(std::string(run) + " --reverse --from " + a + " --to " + b, "backward");
    for (int k = 0; k < 6; ++k) EXPECT_TRUE(testing::BitmapsEqual(forward[5 - k], backward[k])) << "frame " << k;
    fs::remove_all(folder_ / "forward");
    fs::remove_all(folder_ / "backward");
  }
}

TEST_F(RendererTest, FramesDrawnOnSeveralThreadsAreTheFramesOfOne) {
  const std::string a = WritePicture("a.png", testing::PatternBitmap(23, 15, PixelFormat::Bits24, 1));
  const std::string b = WritePicture("b.png", testing::PatternBitmap(23, 15, PixelFormat::Bits24, 2));
  // Drawn on demand (84, 128, 169) and replayed in order (3, 65, 119, 131).
  for (const char* effect : {"84", "128", "169", "3", "65", "119", "131"}) {
    std::string videos[2];
    for (const int threads : {1, 5}) {
      // The two thread counts write separate files, but the next effect uses both names again, so
      // a run has to replace an old output.
      const fs::path out = folder_ / ("run-" + std::to_string(threads) + ".y4m");
      const RunResult result = Run(std::string("render --effect ") + effect + " --step 7 --seed 3 --from " + a +
                                   " --to " + b + " --threads " + std::to_string(threads) + " --out " + out.string());
      // Stopping here keeps a failed run from being judged by the file an earlier effect left.
      ASSERT_EQ(result.exit_code, 0) << result.err;
      videos[threads == 1 ? 0 : 1] = testing::ReadAll(out);
    }
    // Two empty files would also be equal, so that is ruled out separately.
    EXPECT_FALSE(videos[0].empty());
    EXPECT_EQ(videos[0], videos[1]) << "effect " << effect;
  }
}

// Effects with a random or turning choice read the pattern seed, 0 unless
// --handle names another: a run from a black picture given with --from (one
// more picture decoded and converted) draws what the run from black without
// it draws, and both what --handle 0 draws.
TEST_F(RendererTest, WithoutAHandleTheFramesDependOnTheInputsAlone) {
  const std::string black = WritePicture("black.png", Bitmap(23, 15, PixelFormat::Bits24));
  const std::string b = WritePicture("b.png", testing::PatternBitmap(23, 15, PixelFormat::Bits24, 2));
  // Dissolve, random squares, channel mix and a turning rectangle.
  for (const char* effect : {"169", "128", "172", "150"}) {
    const std::string run = std::string("render --effect ") + effect + " --frames 10 --to " + b;
    std::string videos[3];
    const std::string variants[3] = {"", " --from " + black, " --handle 0"};
    for (int variant = 0; variant < 3; ++variant) {
      const fs::path out = folder_ / ("run-" + std::to_string(variant) + ".y4m");
      const RunResult result = Run(run + variants[variant] + " --out " + out.string());
      ASSERT_EQ(result.exit_code, 0) << result.err;
      videos[variant] = testing::ReadAll(out);
    }
    EXPECT_FALSE(videos[0].empty());
    EXPECT_EQ(videos[0], videos[1]) << "effect " << effect << " with --from";
    EXPECT_EQ(videos[0], videos[2]) << "effect " << effect << " with --handle 0";
  }
}

TEST_F(RendererTest, ScheduleFlagsAreChecked) {
  const std::string a = WritePicture("a.png", testing::PatternBitmap(4, 4, PixelFormat::Bits24, 1));
  const std::string common = "render --effect 5 --to " + a + " --out " + (folder_ / "frames").string();
  struct Case {
    const char* flags;
    const char* message;
  };
  const Case cases[] = {
      {" --step 4 --frames 5", "--step and --frames cannot both be given"},
      {" --frames 1", "--frames must be a whole number from 2 to 10000, not 1"},
      {" --frames 10001", "--frames must be a whole number from 2 to 10000, not 10001"},
      {" --easing smooth",
       "--easing must be linear, ease-in, ease-out, ease-in-out, ease or cubic-bezier(x1, y1, x2, y2) with each number "
       "from 0 to 1, not smooth"},
      {" --easing 'cubic-bezier(0.2, 1.5, 0.3, 1)'",
       "--easing must be linear, ease-in, ease-out, ease-in-out, ease or cubic-bezier(x1, y1, x2, y2) with each "
       "number from 0 to 1, not cubic-bezier(0.2, 1.5, 0.3, 1)"},
      {" --threads 0", "--threads must be a whole number from 1 to 256, not 0"},
  };
  for (const Case& c : cases) {
    const RunResult result = Run(common + c.flags);
    EXPECT_EQ(result.exit_code, 2) << c.flags;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
  EXPECT_FALSE(fs::exists(folder_ / "frames"));
}

}  // namespace
}  // namespace orvanta
