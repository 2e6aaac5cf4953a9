// SPDX-License-Identifier: MIT
// End-to-end runs of orvanta-cli on small generated pictures.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/catalogue.h"
#include "platform/codec.h"
#include "tests/support/bitmap_testing.h"
#include "tests/tools/renderer_fixture.h"

namespace orvanta {
namespace {
using testing::RendererTest;
using testing::RunResult;
namespace fs = std::filesystem;

// Effects are listed in number order, so the n-th line must describe effect n. Three lines are
// compared in full, tabs included; the rest are counted.
TEST_F(RendererTest, ListPrintsNumberBitsNameAndSlugForEveryEffect) {
  const RunResult result = Run("list");
  ASSERT_EQ(result.exit_code, 0) << result.err;
  std::istringstream lines(result.out);
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    ++count;
    const std::map<int, std::string> expected = {{1, "1\t24\tExpand from right\texpand-from-right"},
                                                 {14, "14\t32\tUnroll from left\tunroll-from-left"},
                                                 {176, "176\t24\tSlide out from top\tslide-out-from-top"}};
    // A line without an entry in the map adds to the count and is otherwise not looked at.
    if (const auto found = expected.find(count); found != expected.end()) {
      EXPECT_EQ(line, found->second);
    }
  }
  EXPECT_EQ(count, kEffectCount);
}

// The two pictures differ in size on purpose: the widths expected below are shares of 10, the
// width of the picture being revealed, not of the 9 of the one it replaces.
TEST_F(RendererTest, RenderWritesOneFrameAPassEndingOnThePicture) {
  const Bitmap from = testing::PatternBitmap(9, 6, PixelFormat::Bits24, 1);
  const Bitmap to = testing::PatternBitmap(10, 7, PixelFormat::Bits24, 2);
  const std::string a = WritePicture("a.png", from), b = WritePicture("b.png", to);
  const fs::path out = folder_ / "frames";

  // "Reveal from left" at step 25: PartW 0, 3 (MulDiv(10, 25, 100) = 2.5
  // rounds away from zero), 5, 8, 10.
  const RunResult result = Run("render --effect 5 --step 25 --from " + a + " --to " + b + " --out " + out.string());
  ASSERT_EQ(result.exit_code, 0) << result.err;
  // A successful run says nothing on standard error, so scripts can take any text there as
  // trouble.
  EXPECT_EQ(result.err, "");
  ExpectFolderHolds({"a.png", "b.png", "frames"});

  // The numbers are the revealed width in pixels, one for each frame. At 75 percent MulDiv(10, 75,
  // 100) is 7.5, which rounds to 8 just as 2.5 rounds to 3.
  ExpectRevealFromLeftFrames(out, from, to, {0, 3, 5, 8, 10});
}

// The run is given a first picture as well as a clear colour. The first frame must show the colour
// and none of a.png, so the fill has to come after that picture or in its place.
TEST_F(RendererTest, ClearFillsTheDisplayBeforeTheFirstFrame) {
  const std::string a = WritePicture("a.png", testing::PatternBitmap(4, 4, PixelFormat::Bits24, 1));
  const std::string b = WritePicture("b.png", testing::PatternBitmap(4, 4, PixelFormat::Bits24, 2));
  const fs::path out = folder_ / "frames";
  const RunResult result =
      Run("render --effect 5 --clear 102030 --from " + a + " --to " + b + " --out " + out.string());
  ASSERT_EQ(result.exit_code, 0) << result.err;
  DecodeResult first = DecodeImageFile((out / "frame-0001.png").string());
  // The bitmap is dereferenced below, so a frame that did not decode has to end the test here.
  ASSERT_EQ(first.status, DecodeStatus::Ok);
  // Nothing is revealed in the first frame: all of it is the clear colour,
  // red 0x10, green 0x20, blue 0x30.
  EXPECT_TRUE(testing::BitmapsEqual(
      testing::BitmapFrom(4, 4, PixelFormat::Bits24, [](int32_t, int32_t) { return 0x102030u; }), *first.bitmap));
}

// Each case is one run in the same folder. The exit code tells the kinds of failure apart: 2 for
// the arguments, 3 for an input picture, 4 for the output place.
TEST_F(RendererTest, BadInputExitsWithAClearMessageAndLeavesNothingBehind) {
  const std::string a = WritePicture("a.png", testing::PatternBitmap(4, 4, PixelFormat::Bits24, 1));
  // The stream is a temporary, closed at the end of the statement, so the text is on disk before
  // any run reads it.
  std::ofstream((folder_ / "text.jpg").string()) << "not a picture";
  // A folder with a picture's name exists and can be found, so it gets past a check for a missing
  // file and must be refused for its type.
  fs::create_directory(folder_ / "folder.jpg");
  fs::create_directory(folder_ / "full");
  std::ofstream((folder_ / "full" / "keep.txt").string()) << "keep";
  const std::string out = " --out " + (folder_ / "frames").string();
  const std::string pictures = " --from " + a + " --to " + a;
  const std::string video = " --out " + (folder_ / "video.mp4").string();
  const std::string past_last = std::to_string(kEffectCount + 1);
  // The text ends in "not " so that each case can append the value it passed: effect 0 expects
  // "... names them), not 0".
  const std::string effects = "--effect must be an effect's number from 1 to " + std::to_string(kEffectCount) +
                              " or its slug (orvanta-cli list names them), not ";

  struct Case {
    const char* what;
    std::string arguments;
    int exit_code;
    std::string message;
  };
  // Several values sit just outside a limit: effect 0 and kEffectCount + 1, and step 0. The long
  // duration is 100000000 s x 25 fps = 2500000000 frames, above the 2147483647 that a signed
  // 32-bit count can hold, and the message must still print it unwrapped.
  const Case cases[] = {
      {"unknown command", "paint", 2, "unknown command paint"},
      {"unknown flag", "render --effect 1 --colour red" + pictures + out, 2, "unknown flag --colour"},
      {"missing effect", "render" + pictures + out, 2, "--effect is required"},
      {"effect 0", "render --effect 0" + pictures + out, 2, effects + "0"},
      {"effect past the last", "render --effect " + past_last + pictures + out, 2, effects + past_last},
      {"bad number", "render --effect 1x" + pictures + out, 2, effects + "1x"},
      {"step 0", "render --effect 1 --step 0" + pictures + out, 2,
       "--step must be a whole number from 1 to 2147483547, not 0"},
      {"bad colour", "render --effect 1 --clear red" + pictures + out, 2,
       "--clear must be six hexadecimal digits RRGGBB, not red"},
      {"flag twice", "render --effect 1 --effect 2" + pictures + out, 2, "--effect is given twice"},
      {"missing file", "render --effect 1 --from " + (folder_ / "none.jpg").string() + " --to " + a + out, 3,
       "none.jpg: No such file or directory"},
      {"text named .jpg", "render --effect 1 --from " + a + " --to " + (folder_ / "text.jpg").string() + out, 3,
       "text.jpg: not a JPEG, PNG, WebP, HEIF, AVIF or TIFF picture"},
      {"folder named .jpg", "render --effect 1 --from " + (folder_ / "folder.jpg").string() + " --to " + a + out, 3,
       "folder.jpg: not a regular file"},
      {"output folder not empty", "render --effect 1" + pictures + " --out " + (folder_ / "full").string(), 4,
       "folder exists and is not empty"},
      {"transition past 32 bits", "render --effect 119" + pictures + video + " --duration 100000000", 2,
       "--duration 100000000.000 gives 2500000000 frames at 25 fps; give 0.080 to 399.960 seconds"},
      {"show of no frames", "slideshow --hold 0" + video + " " + a, 2,
       "one picture held --hold 0 s gives no frames at this rate"},
      {"unknown preset", "render --effect 119" + pictures + video + " --preset bogus", 2,
       "--preset must be ultrafast, superfast, veryfast, faster, fast, medium, slow, slower, veryslow or placebo, "
       "not bogus"},
  };
  for (const Case& c : cases) {
    const RunResult result = Run(c.arguments);
    EXPECT_EQ(result.exit_code, c.exit_code) << c.what << ": " << result.err;
    // The message is searched for anywhere in the output, because the file cases print a folder
    // path that changes from run to run before the name.
    EXPECT_NE(result.err.find(c.message), std::string::npos) << c.what << ": " << result.err;
    // One line naming what is wrong, usage errors too.
    EXPECT_EQ(result.err.find("orvanta-cli"), 0u) << c.what;
    // Exactly one newline means the line is finished and no usage text or second error follows it.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << c.what << ": " << result.err;
  }
  // Checked once after all the cases: neither frames nor video.mp4 is in the list, so a run that
  // made its output before finding the mistake fails here.
  ExpectFolderHolds({"a.png", "text.jpg", "folder.jpg", "full"});
}

TEST_F(RendererTest, UnwritableOutputFailsWithoutLeavingPartialFrames) {
  // A folder inside a plain file cannot be made, whoever runs the test.
  const std::string a = WritePicture("a.png", testing::PatternBitmap(4, 4, PixelFormat::Bits24, 1));
  // a.png is a plain file, so the path a.png/frames has a parent that cannot hold a folder. File
  // permissions would not do, since root ignores them.
  const RunResult result = Run("render --effect 1 --from " + a + " --to " + a + " --out " + a + "/frames");
  EXPECT_EQ(result.exit_code, 4) << result.err;
  EXPECT_NE(result.err.find("cannot create output folder"), std::string::npos) << result.err;
  ExpectFolderHolds({"a.png"});
}

}  // namespace
}  // namespace orvanta
