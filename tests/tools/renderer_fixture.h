// SPDX-License-Identifier: MIT
#pragma once

// Runs orvanta-cli as a child process in a fresh temporary folder.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/codec.h"
#include "tests/support/bitmap_testing.h"

namespace orvanta::testing {
namespace fs = std::filesystem;

struct RunResult {
  int exit_code;
  std::string out;
  std::string err;
};

inline std::string ReadAll(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("orvanta-cli-test-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // `prefix` comes before the program in the shell's command line: variable
  // settings, or commands ending in ";".
  RunResult Run(const std::string& arguments, const std::string& prefix = "") {
    const fs::path out = folder_ / "stdout.txt", err = folder_ / "stderr.txt";
    const std::string command =
        prefix + " " + ORVANTA_CLI_PATH + " " + arguments + " >" + out.string() + " 2>" + err.string();
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(out), ReadAll(err)};
  }

  std::string WritePicture(const std::string& name, const Bitmap& bitmap) {
    const std::string path = (folder_ / name).string();
    EXPECT_FALSE(EncodePngFile(bitmap, path).has_value());
    return path;
  }

  // Only the named entries are left in the test folder besides the captured
  // output: no temporary or half-written output.
  void ExpectFolderHolds(std::initializer_list<std::string> names) {
    std::set<std::string> expected(names);
    expected.insert({"stdout.txt", "stderr.txt"});
    std::set<std::string> actual;
    for (const auto& entry : fs::directory_iterator(folder_)) actual.insert(entry.path().filename().string());
    EXPECT_EQ(actual, expected);
  }

  // The frames DIR/frame-0001.png, ... of a "Reveal from left" run: frame k
  // shows the picture's first revealed[k] columns over the old picture,
  // which sits at the top left of a black Display; there is no further frame.
  void ExpectRevealFromLeftFrames(const fs::path& out, const Bitmap& from, const Bitmap& to,
                                  std::initializer_list<int> revealed) {
    int frame = 0;
    for (const int columns : revealed) {
      char name[32];
      std::snprintf(name, sizeof name, "frame-%04d.png", ++frame);
      DecodeResult decoded = DecodeImageFile((out / name).string());
      ASSERT_EQ(decoded.status, DecodeStatus::Ok) << name;
      const Bitmap expected = BitmapFrom(to.Width(), to.Height(), PixelFormat::Bits24, [&](int32_t x, int32_t y) {
        if (x < columns) return to.PixelAt(x, y);
        return x < from.Width() && y < from.Height() ? from.PixelAt(x, y) : 0u;
      });
      EXPECT_TRUE(BitmapsEqual(expected, *decoded.bitmap)) << name;
    }
    char next[32];
    std::snprintf(next, sizeof next, "frame-%04d.png", frame + 1);
    EXPECT_FALSE(fs::exists(out / next));
  }

  fs::path folder_;
};

}  // namespace orvanta::testing
