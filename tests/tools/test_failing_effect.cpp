// SPDX-License-Identifier: MIT
// A frame whose effect raises an error fails every command that needs it:
// exit 4, one line naming the effect and the frame, and no output left
// behind. Effect 84 is made to raise in every frame
// (ORVANTA_TEST_RAISING_EFFECT).
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/bitmap_testing.h"
#include "tests/tools/renderer_fixture.h"

namespace orvanta {
namespace {
using testing::RendererTest;
using testing::RunResult;

TEST_F(RendererTest, AFrameWhoseEffectFailsEndsEveryCommandWithExitFour) {
  const std::string a = WritePicture("a.png", testing::PatternBitmap(16, 12, PixelFormat::Bits24, 1));
  const std::string b = WritePicture("b.png", testing::PatternBitmap(16, 12, PixelFormat::Bits24, 2));
  const std::string pictures = " --from " + a + " --to " + b;
  struct Case {
    std::string arguments;
    std::string message;  // what the one line ends with
  };
  const std::string why = ": the effect raised an error on purpose (ORVANTA_TEST_RAISING_EFFECT)\n";
  const Case cases[] = {
      {"render -e 84 --frames 3 --threads 1" + pictures + " -o " + (folder_ / "in-order").string(),
       "effect 84 failed in frame 1 of 3" + why},
      {"render -e 84 --frames 3 --threads 4" + pictures + " -o " + (folder_ / "on-demand.webp").string(), "of 3" + why},
      // A video's transition of 2 frames is the positions 0 (A itself) and
      // 1 / 2 of a 3-frame plan: the second frame fails.
      {"render -e 84" + pictures + " -o " + (folder_ / "video.mkv").string() + " --duration 0.2 --fps 10",
       "effect 84 failed in frame 2 of 3" + why},
      {"slideshow --effects 84 --hold 0.1 --duration 0.2 --fps 10 -o " + (folder_ / "show.mkv").string() + " " + a +
           " " + b,
       "effect 84 failed in frame 2 of 3" + why},
      {"luma -e 84 -s 8x6 --frames 4 -o " + (folder_ / "wipe.pgm").string(), "effect 84 failed in frame 1 of 4" + why},
      {"bench --effects 84 --size 8x6", "effect 84 failed in frame 1 of 26" + why},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const RunResult result = Run(c.arguments, "ORVANTA_TEST_RAISING_EFFECT=84");
    EXPECT_EQ(result.exit_code, 4) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_TRUE(result.err.size() >= c.message.size() &&
                result.err.compare(result.err.size() - c.message.size(), c.message.size(), c.message) == 0)
        << result.err;
    ExpectFolderHolds({"a.png", "b.png"});
  }
}

}  // namespace
}  // namespace orvanta
