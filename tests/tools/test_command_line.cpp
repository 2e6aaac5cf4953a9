// SPDX-License-Identifier: MIT
// The renderer's command line as a user meets it: version, help on every
// command, --flag=value, effects by name, outputs nothing writes, and a
// reader that goes away.
#include <string>

#include "engine/catalogue.h"
#include "tests/tools/renderer_fixture.h"

namespace orvanta {
namespace {
using testing::RendererTest;
using testing::RunResult;

TEST_F(RendererTest, VersionAndHelpOnEveryCommandExitZero) {
  RunResult run = Run("--version");
  EXPECT_EQ(run.exit_code, 0);
  // The whole output is compared, so this line has to change along with the version number.
  EXPECT_EQ(run.out, "orvanta-cli 0.1.0\n");
  for (const std::string command : {"list", "render", "gallery", "bench", "luma", "slideshow"}) {
    for (const char* flag : {"-h", "--help"}) {
      run = Run(command + " " + flag);
      EXPECT_EQ(run.exit_code, 0) << command << " " << flag << ": " << run.err;
      // rfind with position 0 can match only at the start, so the usage must be the first thing
      // printed, and on standard output rather than standard error.
      EXPECT_EQ(run.out.rfind("usage: orvanta-cli " + command, 0), 0u) << command << " " << flag << ": " << run.out;
      EXPECT_EQ(run.err, "") << command;
    }
  }
}

// --flag=value and an effect's name give the frames that --flag value and
// its number give.
TEST_F(RendererTest, FlagsWithEqualsAndEffectNamesMeanTheSame) {
  const std::string to = WritePicture("b.png", testing::PatternBitmap(12, 8, PixelFormat::Bits24, 2));
  const RunResult numbered =
      Run("render --effect 1 --frames 3 --to " + to + " --out " + (folder_ / "numbered").string());
  ASSERT_EQ(numbered.exit_code, 0) << numbered.err;
  const RunResult named =
      Run("render --effect=expand-from-right --frames=3 --to=" + to + " --out=" + (folder_ / "named").string());
  ASSERT_EQ(named.exit_code, 0) << named.err;
  for (const char* frame : {"frame-0001.png", "frame-0002.png", "frame-0003.png"}) {
    EXPECT_EQ(testing::ReadAll(folder_ / "numbered" / frame), testing::ReadAll(folder_ / "named" / frame)) << frame;
  }
  const RunResult unknown = Run("render --effect no-such-effect --to " + to + " --out " + (folder_ / "x").string());
  EXPECT_EQ(unknown.exit_code, 2);
  EXPECT_EQ(unknown.err, "orvanta-cli render: --effect must be an effect's number from 1 to " +
                             std::to_string(kEffectCount) +
                             " or its slug (orvanta-cli list names them), not no-such-effect\n");
}

// A picture piped into standard input gives the frames its file gives, as
// the picture shown before and as the one revealed; standard input holds
// one picture, so it is given once.
TEST_F(RendererTest, APictureOnStandardInputIsTheFile) {
  const std::string a = WritePicture("a.png", testing::PatternBitmap(12, 8, PixelFormat::Bits24, 1));
  const std::string b = WritePicture("b.png", testing::PatternBitmap(12, 8, PixelFormat::Bits24, 2));
  const std::string settings = " -e dissolve --frames 3 --out ";
  const RunResult files = Run("render --from " + a + " --to " + b + settings + (folder_ / "files.y4m").string());
  ASSERT_EQ(files.exit_code, 0) << files.err;
  for (const auto& [flags, out] : {std::pair{" --from - --to " + b + " <" + a, "from.y4m"},
                                   std::pair{" --from " + a + " --to - <" + b, "to.y4m"}}) {
    const RunResult piped = Run("render" + settings + (folder_ / out).string() + flags);
    ASSERT_EQ(piped.exit_code, 0) << piped.err;
    EXPECT_EQ(testing::ReadAll(folder_ / out), testing::ReadAll(folder_ / "files.y4m")) << flags;
  }
  const RunResult twice = Run("render --from - --to -" + settings + (folder_ / "x.y4m").string() + " <" + a);
  EXPECT_EQ(twice.exit_code, 2);
  EXPECT_EQ(twice.err, "orvanta-cli render: standard input holds one picture: give - for --from or for --to\n");
}

TEST_F(RendererTest, AnOutputNothingWritesIsRefusedBeforeAnyWork) {
  const std::string to = WritePicture("b.png", testing::PatternBitmap(12, 8, PixelFormat::Bits24, 2));
  // The last path lies in a folder that does not exist, so the check after the loop also shows
  // that a refused run does not create the folder.
  for (const char* out : {"x.gif", "x.avi", "frames.d/x.tiff"}) {
    const RunResult run = Run("render --effect 1 --to " + to + " --out " + (folder_ / out).string());
    EXPECT_EQ(run.exit_code, 2) << out;
    EXPECT_NE(run.err.find(std::string(": nothing writes ")), std::string::npos) << run.err;
  }
  // The captured output files that Run leaves behind are allowed for by the helper.
  ExpectFolderHolds({"b.png"});
}

// A reader that stops reading ends the run with exit 4 and one line.
TEST_F(RendererTest, AClosedOutputPipeEndsWithExitFourAndOneLine) {
  // This picture has 320 * 180 * 3 = 172800 bytes of pixels, against 288 in the tests above, so
  // that the renderer still has output to write after head has taken its one byte and left.
  const std::string to = WritePicture("b.png", testing::PatternBitmap(320, 180, PixelFormat::Bits24, 2));
  const std::string err = (folder_ / "pipe-err.txt").string();
  // Run would send standard output to a file, so the pipeline is built here. It needs bash,
  // because a pipeline's own status is that of head, while PIPESTATUS[0] holds the renderer's. The
  // single quotes keep the outer shell from expanding it.
  const std::string command = "bash -c '" + std::string(ORVANTA_CLI_PATH) + " render --effect 1 --to " + to +
                              " --out - 2>" + err + " | head -c 1 >/dev/null; exit ${PIPESTATUS[0]}'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  // Death by SIGPIPE would show up as 141 (128 + 13), so 4 means the renderer noticed the failed
  // write and exited by itself.
  EXPECT_EQ(WEXITSTATUS(status), 4);
  const std::string said = testing::ReadAll(err);
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("cannot write"), std::string::npos) << said;
}

}  // namespace
}  // namespace orvanta
