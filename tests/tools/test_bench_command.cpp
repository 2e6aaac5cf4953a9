// SPDX-License-Identifier: MIT
// orvanta-cli bench: its flags and what it reports. The figures themselves
// are timings and are not checked, only that each is there.

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "engine/catalogue.h"
#include "tests/tools/renderer_fixture.h"

namespace orvanta::testing {
namespace {

using BenchCommandTest = RendererTest;

TEST_F(BenchCommandTest, RefusesBadFlagsInOneLineNamingTheFlag) {
  struct BadFlags {
    std::string arguments;
    const char* named;
  };
  const BadFlags cases[] = {
      {"--effects 0", "--effects"},   {"--effects " + std::to_string(kEffectCount + 1), "--effects"},
      {"--effects 9-3", "--effects"}, {"--effects 1,,2", "--effects"},
      {"--threads 0", "--threads"},   {"--size 0x5", "--size"},
      {"--step 0", "--step"},         {"--bogus 1", "--bogus"},
      {"--json", "--json"},
  };
  for (const BadFlags& bad : cases) {
    SCOPED_TRACE(bad.arguments);
    const RunResult result = Run("bench " + bad.arguments);
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_NE(result.err.find(bad.named), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("orvanta-cli bench: "), 0u) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  }
}

TEST_F(BenchCommandTest, ReportsEveryListedEffectBesideTheMemcpyAndTheWorstRatio) {
  const std::string json_path = (folder_ / "bench.json").string();
  const RunResult result = Run("bench --size 9x7 --effects 3,168-169 --threads 2 --json " + json_path);
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const std::string json = ReadAll(json_path);
  for (const char* number : {"3", "168", "169"}) {
    SCOPED_TRACE(number);
    EXPECT_NE(json.find(std::string("{\"number\": ") + number + ", \"name\": "), std::string::npos);
    EXPECT_NE(result.out.find(std::string("\n") + number + " "), std::string::npos) << result.out;
  }
  for (const char* field :
       {"\"ms_per_frame\": ", "\"memcpy_ms\": ", "\"ratio\": ", "\"worst_ratio\": ", "\"worst_number\": ",
        "\"worst_name\": ", "\"median_ratio\": ", "\"memcpy_window_ms\": ", "\"ratio_three_stream\": ",
        "\"ratio_threaded_memcpy\": ", "\"median_ratio_three_stream\": ", "\"median_ratio_threaded_memcpy\": ",
        "\"memcpy\": {\"median_ms\": ", "\"threaded_memcpy\": {\"median_ms\": ", "\"three_stream\": {\"median_ms\": ",
        "\"spread\": "}) {
    EXPECT_NE(json.find(field), std::string::npos) << field;
  }
  // The threaded references run on the threads asked for; one window
  // before each of the three effects' three windows, and one after them.
  EXPECT_NE(json.find("\"windows\": 10, \"threads\": 2}"), std::string::npos) << json;
  EXPECT_NE(result.out.find("memcpy on the threads"), std::string::npos) << result.out;
  EXPECT_NE(json.find("\"width\": 9, \"height\": 7, \"step\": 4, \"threads\": 2"), std::string::npos) << json;
  EXPECT_NE(result.out.find("worst ratio"), std::string::npos);
}

TEST_F(BenchCommandTest, TheMemcpyReferenceIsSampledSeveralTimesEvenForOneEffect) {
  const std::string json_path = (folder_ / "bench.json").string();
  const RunResult result = Run("bench --size 9x7 --effects 5 --json " + json_path);
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const std::string json = ReadAll(json_path);
  // Two windows before each of the effect's three windows and two after.
  EXPECT_NE(json.find("\"memcpy\": {"), std::string::npos) << json;
  EXPECT_NE(json.find("\"windows\": 8, \"threads\": 1}"), std::string::npos) << json;
  // One thread has no threaded copy beside the plain one.
  EXPECT_EQ(json.find("threaded_memcpy"), std::string::npos) << json;
  EXPECT_EQ(result.out.find("memcpy on the threads"), std::string::npos) << result.out;
}

// The figures replace a file at that name whole; a symbolic link there is
// replaced, not written through.
TEST_F(BenchCommandTest, JsonReplacesALinkAtItsNameInsteadOfFollowingIt) {
  const fs::path kept = folder_ / "kept.txt", json_path = folder_ / "bench.json";
  std::ofstream(kept.string()) << "keep";
  fs::create_symlink(kept, json_path);
  const RunResult result = Run("bench --size 4x4 --effects 3 --json " + json_path.string());
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(ReadAll(kept), "keep");
  EXPECT_FALSE(fs::is_symlink(json_path));
  EXPECT_NE(ReadAll(json_path).find("\"worst_ratio\": "), std::string::npos);
}

}  // namespace
}  // namespace orvanta::testing
