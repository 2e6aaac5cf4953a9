// SPDX-License-Identifier: MIT
// The renderer given every kind of bad or unusual picture file: good ones
// render, the others end the run with exit code 3 and one line naming the
// file and what is wrong, before any output is made, and no run needs more
// memory than a small picture takes.
#include <sys/resource.h>

#include <string>

#include <gtest/gtest.h>

#include "tests/support/picture_table.h"
#include "tests/tools/renderer_fixture.h"

namespace orvanta {
namespace {
using testing::PictureOutcome;
using testing::RendererTest;
using testing::RunResult;
namespace fs = std::filesystem;

constexpr int kExitInput = 3;
// Far below the 10 GB that pixel memory for the 60000 x 60000 header would
// take, far above what a run on a small picture needs even under the
// sanitizers.
constexpr long kLargestRunKilobytes = 1024 * 1024;

TEST_F(RendererTest, EveryBadPictureEndsTheRunWithAMessageAndGoodOnesRender) {
  const fs::path pictures = folder_ / "pictures";
  fs::create_directory(pictures);
  const auto cases = testing::WriteBadPictures(pictures);
  const fs::path out = folder_ / "frames";
  for (const testing::PictureCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = (pictures / c.name).string();
    const std::string arguments = "render --effect 5 --step 50 --from " + (pictures / "grey.jpg").string() + " --to " +
                                  path + " --out " + out.string();
    RunResult result;
    if (c.unreadable) {
      testing::ReadWithPermissionsEnforced([&] { result = Run(arguments); });
    } else {
      result = Run(arguments);
    }
    if (c.outcome == PictureOutcome::Decodes) {
      EXPECT_EQ(result.exit_code, 0) << result.err;
      EXPECT_TRUE(fs::exists(out / "frame-0003.png"));
      fs::remove_all(out);
      continue;
    }
    EXPECT_EQ(result.exit_code, kExitInput) << result.err;
    EXPECT_EQ(result.err.rfind("orvanta-cli", 0), 0u) << result.err;
    EXPECT_NE(result.err.find(path + ": "), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(out));
  }
  rusage usage{};
  ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
  EXPECT_LT(usage.ru_maxrss, kLargestRunKilobytes);
}

}  // namespace
}  // namespace orvanta
