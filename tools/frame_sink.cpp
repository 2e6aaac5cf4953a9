#include "tools/frame_sink.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/codec.h"

namespace orvanta::cli {
namespace fs = std::filesystem;

std::optional<std::string> PngFolderSink::Open(const std::string& folder, std::unique_ptr<FrameSink>& out) {
  std::error_code error;
  const fs::path target(folder);
  if (fs::exists(target, error)) {
    if (!fs::is_directory(target, error)) return folder + ": exists and is not a folder";
    if (!fs::is_empty(target, error)) return folder + ": folder exists and is not empty";
  }
  // The temporary folder sits beside the target so the final rename stays on
  // one file system.
  fs::path parent = target.parent_path();
  if (parent.empty()) parent = ".";
  const std::string temporary =
      (parent / ("." + target.filename().string() + ".partial-" + std::to_string(getpid()))).string();
  fs::remove_all(temporary, error);
  if (!fs::create_directory(temporary, error)) return folder + ": cannot create output folder: " + error.message();
  out.reset(new PngFolderSink(folder, temporary));
  return std::nullopt;
}

PngFolderSink::PngFolderSink(std::string folder, std::string temporary)
    : folder_(std::move(folder)), temporary_(std::move(temporary)) {}

PngFolderSink::~PngFolderSink() {
  if (!finished_) {
    std::error_code ignored;
    fs::remove_all(temporary_, ignored);
  }
}

void PngFolderSink::Frame(const Bitmap& display) {
  if (error_) return;
  ++frames_;
  char name[32];
  std::snprintf(name, sizeof name, "frame-%04d.png", frames_);
  if (auto failure = EncodePngFile(display, (fs::path(temporary_) / name).string())) {
    error_ = folder_ + "/" + name + ": " + *failure;
  }
}

std::optional<std::string> PngFolderSink::Finish() {
  if (error_) return error_;
  std::error_code error;
  if (fs::exists(folder_, error)) fs::remove(folder_, error);  // an empty folder, checked in Open
  fs::rename(temporary_, folder_, error);
  if (error) return folder_ + ": cannot move the finished frames into place: " + error.message();
  finished_ = true;
  return std::nullopt;
}

}  // namespace orvanta::cli
