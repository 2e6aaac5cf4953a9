#include "tools/temporary_output.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace orvanta::cli {
namespace fs = std::filesystem;
namespace {

// An interrupted run removes its temporary file. Folders are left under
// their hidden temporary name: removing a tree is not safe in a signal
// handler, and the name already says the output is incomplete.
char g_interrupted_file[4096];

void RemoveTemporaryAndExit(int signal_number) {
  if (g_interrupted_file[0] != '\0') unlink(g_interrupted_file);
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

void WatchForInterrupts(const std::string& file) {
  if (file.size() >= sizeof g_interrupted_file) return;
  std::memcpy(g_interrupted_file, file.c_str(), file.size() + 1);
  std::signal(SIGINT, RemoveTemporaryAndExit);
  std::signal(SIGTERM, RemoveTemporaryAndExit);
  std::signal(SIGHUP, RemoveTemporaryAndExit);
}

void StopWatching() { g_interrupted_file[0] = '\0'; }

}  // namespace

std::optional<std::string> TemporaryOutput::Create(const std::string& final_path, Kind kind,
                                                   std::optional<TemporaryOutput>& out) {
  const fs::path target(final_path);
  std::error_code error;
  if (kind == Kind::Folder && fs::exists(target, error)) {
    if (!fs::is_directory(target, error)) return final_path + ": exists and is not a folder";
    if (!fs::is_empty(target, error)) return final_path + ": folder exists and is not empty";
  }
  if (kind == Kind::File && fs::is_directory(target, error)) return final_path + ": is a folder";
  // Beside the target, so the final rename stays on one file system.
  fs::path parent = target.parent_path();
  if (parent.empty()) parent = ".";
  // Built piece by piece: GCC 12 misreads a chain of string additions
  // starting with a literal as an overlapping copy (-Wrestrict).
  std::string hidden_name = ".";
  hidden_name += target.filename().string();
  hidden_name += ".partial-";
  hidden_name += std::to_string(getpid());
  const std::string temporary = (parent / hidden_name).string();
  fs::remove_all(temporary, error);
  std::FILE* file = nullptr;
  if (kind == Kind::Folder) {
    if (!fs::create_directory(temporary, error)) {
      return final_path + ": cannot create output folder: " + error.message();
    }
  } else {
    file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) return final_path + ": cannot create output file: " + std::strerror(errno);
    WatchForInterrupts(temporary);
  }
  out.emplace(TemporaryOutput(final_path, temporary, kind, file));
  return std::nullopt;
}

TemporaryOutput::TemporaryOutput(std::string final_path, std::string temporary, Kind kind, std::FILE* file)
    : final_(std::move(final_path)), temporary_(std::move(temporary)), kind_(kind), file_(file) {}

TemporaryOutput::TemporaryOutput(TemporaryOutput&& other) noexcept
    : final_(std::move(other.final_)),
      temporary_(std::move(other.temporary_)),
      kind_(other.kind_),
      file_(other.file_),
      committed_(other.committed_) {
  other.file_ = nullptr;
  other.committed_ = true;  // the moved-from object owns nothing to discard
}

TemporaryOutput::~TemporaryOutput() {
  if (!committed_) Discard();
}

void TemporaryOutput::Discard() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  std::error_code ignored;
  fs::remove_all(temporary_, ignored);
  if (kind_ == Kind::File) StopWatching();
}

std::optional<std::string> TemporaryOutput::Commit() {
  if (file_ != nullptr) {
    const bool written = std::fflush(file_) == 0 && !std::ferror(file_);
    std::fclose(file_);
    file_ = nullptr;
    if (!written) return final_ + ": cannot write output: " + std::strerror(errno);
  }
  std::error_code error;
  // A folder may replace an empty one (checked in Create); a file replaces
  // an older file of the same name.
  if (kind_ == Kind::Folder && fs::is_directory(final_, error)) fs::remove(final_, error);
  fs::rename(temporary_, final_, error);
  if (error) return final_ + ": cannot move the finished output into place: " + error.message();
  committed_ = true;
  if (kind_ == Kind::File) StopWatching();
  return std::nullopt;
}

}  // namespace orvanta::cli
