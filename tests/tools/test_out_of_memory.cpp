// SPDX-License-Identifier: MIT
// Running out of memory, on the main thread and on the worker, ends a
// render with a message and a non-zero exit, never an abort or a run with a
// frame missing; and a run that cannot fit is refused before it starts.
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/bitmap_testing.h"
#include "tests/tools/renderer_fixture.h"

namespace orvanta {
namespace {
using testing::RendererTest;
using testing::RunResult;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;  // their allocators and address space are their own
#else
constexpr bool kSanitized = false;
#endif

class OutOfMemoryTest : public RendererTest {
 protected:
  void SetUp() override {
    if (kSanitized) GTEST_SKIP() << "allocation failures are injected only into uninstrumented programs";
    RendererTest::SetUp();
    small_ = WritePicture("small.png", testing::PatternBitmap(16, 12, PixelFormat::Bits24, 1));
    big_ = WritePicture("big.png", testing::PatternBitmap(600, 600, PixelFormat::Bits24, 2));
  }
  std::string small_, big_;
};

TEST_F(OutOfMemoryTest, AFailedAllocationEndsTheRunWithAMessageAndNoOutput) {
  struct Case {
    const char* what;
    const char* thread;
    int limit;
    std::string arguments;
    int exit_code;
    const char* message;
  };
  const std::string out = (folder_ / "run.y4m").string(), frames = (folder_ / "frames").string();
  const Case cases[] = {
      {"resampling on the main thread", "main", 1'000'000,
       "render --effect 5 --to " + small_ + " --size 1024x1024 --out " + out, 4,
       "not enough memory to fit the picture"},
      {"fitting the old picture on its loader thread", "worker", 1'000'000,
       "render --effect 5 --from " + small_ + " --to " + small_ + " --size 1024x1024 --out " + out, 4,
       "not enough memory to fit the picture"},
      {"decoding on the main thread", "main", 500'000, "render --effect 5 --to " + big_ + " --out " + out, 3,
       "not enough memory to decode the picture"},
      {"frames drawn in order on the worker", "worker", 4'000,
       "render --effect 5 --threads 1 --to " + small_ + " --size 64x64 --frames 5 --out " + out, 4,
       "not enough memory for the run's frames"},
      {"frames drawn on demand on several workers", "worker", 4'000,
       "render --effect 119 --threads 4 --to " + small_ + " --size 64x64 --frames 5 --out " + frames, 4,
       "not enough memory for the run's frames"},
      {"an effect's own drawing on the worker", "worker", 4'000,
       "render --effect 60 --threads 4 --to " + small_ + " --size 64x64 --frames 5 --out " + frames, 4,
       "not enough memory to draw the frame"},
  };
  for (const Case& c : cases) {
    const RunResult result =
        Run(c.arguments, std::string("LD_PRELOAD=") + ORVANTA_FAILING_ALLOCATIONS + " ORVANTA_FAIL_ON=" + c.thread +
                             " ORVANTA_FAIL_ALLOCATIONS_OVER=" + std::to_string(c.limit));
    EXPECT_EQ(result.exit_code, c.exit_code) << c.what << ": " << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << c.what << ": " << result.err;
    ExpectFolderHolds({"small.png", "big.png"});
  }
}

// Under an address-space limit of 2 GiB a 16384 x 16384 run cannot fit: it
// is refused with what it needs before anything of it is allocated.
TEST_F(OutOfMemoryTest, ARunThatCannotFitIsRefusedBeforeItStarts) {
  const RunResult result =
      Run("render --effect 5 --to " + small_ + " --size 16384x16384 --out " + (folder_ / "run.y4m").string(),
          "ulimit -v 2097152;");
  EXPECT_EQ(result.exit_code, 4) << result.err;
  EXPECT_NE(result.err.find("a run of 16384 x 16384 needs about"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("MiB are available"), std::string::npos) << result.err;
  ExpectFolderHolds({"small.png", "big.png"});
}

// A GIF of two pictures of one pixel, a tenth of a second each, on a screen
// of width x height: the decoder makes every picture the screen's size.
std::vector<uint8_t> GifWithScreen(int width, int height) {
  std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a'};
  gif.insert(gif.end(), {static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8), static_cast<uint8_t>(height),
                         static_cast<uint8_t>(height >> 8), 0x80, 0, 0});
  gif.insert(gif.end(), {0, 0, 0, 255, 255, 255});  // two colours
  for (int picture = 0; picture < 2; ++picture) {
    gif.insert(gif.end(), {0x21, 0xF9, 4, 0, 10, 0, 0, 0});  // shown for 10 hundredths
    // One pixel at the top left, its codes clear, 0 and end.
    gif.insert(gif.end(), {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0});
  }
  gif.push_back(0x3B);
  return gif;
}

// Under an address-space limit of 1.5 GiB a clip's pictures are held to the
// pictures' limit and to the memory available before the first one is
// decoded: a 16,000 x 16,000 screen is over 100 megapixels, and a 10,000 x
// 10,000 one, at the limit, cannot fit. Each is refused in one line with
// nothing left behind.
TEST_F(OutOfMemoryTest, AClipWhosePicturesCannotFitIsRefusedBeforeItsFirstPicture) {
  const struct {
    int side;
    const char* message;
  } cases[] = {{16000, "pictures of 16000 x 16000 pixels are over the limit of 100 megapixels"},
               {10000, "a clip of 10000 x 10000 needs about"}};
  for (const auto& test : cases) {
    const std::string gif = (folder_ / "screen.gif").string();
    const std::vector<uint8_t> bytes = GifWithScreen(test.side, test.side);
    std::ofstream(gif, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const RunResult result =
        Run("render --effect 119 --from " + gif + " --to " + small_ + " --out " + (folder_ / "run.mp4").string(),
            "ulimit -v 1572864;");
    EXPECT_EQ(result.exit_code, 3) << result.err;
    EXPECT_NE(result.err.find(test.message), std::string::npos) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    std::filesystem::remove(gif);
    ExpectFolderHolds({"small.png", "big.png"});
  }
}

}  // namespace
}  // namespace orvanta
