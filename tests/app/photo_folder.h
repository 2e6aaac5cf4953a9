// SPDX-License-Identifier: MIT
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace orvanta::bench::testing {

// A fresh temporary working folder for one test, with a Photos folder the
// test fills; the previous working folder is restored afterwards.
class PhotoFolder {
 public:
  PhotoFolder() : previous_(std::filesystem::current_path()) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test name and process number keep tests that run in parallel processes out of each
    // other's folders.
    root_ = std::filesystem::temp_directory_path() /
            ("orvanta-photos-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
    // Process numbers are used again, so an interrupted run may have left files here.
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "Photos");
    std::filesystem::current_path(root_);
  }
  ~PhotoFolder() {
    // Leave the folder before deleting it, or the process would be left in one that no longer
    // exists.
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(root_);
  }
  PhotoFolder(const PhotoFolder&) = delete;
  PhotoFolder& operator=(const PhotoFolder&) = delete;

  // Photos/<name> becomes a copy of the bundled photograph <bundled>.
  void CopyBundled(const std::string& bundled, const std::string& name) const {
    std::filesystem::copy_file(BundledPhoto(bundled), root_ / "Photos" / name,
                               std::filesystem::copy_options::overwrite_existing);
  }
  void WriteText(const std::string& name, const std::string& text) const {
    std::FILE* file = std::fopen((root_ / "Photos" / name).c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
  }
  void MakeFolder(const std::string& name) const { std::filesystem::create_directories(root_ / "Photos" / name); }

  static std::string BundledPhoto(const std::string& name) {
    return std::string(ORVANTA_SOURCE_DIR) + "/Photos/" + name;
  }

 private:
  std::filesystem::path previous_;
  std::filesystem::path root_;
};

}  // namespace orvanta::bench::testing
