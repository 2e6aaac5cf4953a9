// SPDX-License-Identifier: MIT
#include "app/logic/image_file_loader.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/codec.h"
#include "platform/program_prefix.h"

namespace orvanta::bench {
namespace {

// Only a plain file counts: a folder is refused as the desktop's file test
// refuses it, and a device or pipe under a photo's name would block the
// window thread on reading.
bool NamesFile(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::string LocalPath(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::string PhotoPath(const std::string& local, const std::optional<std::filesystem::path>& installed) {
  const std::filesystem::path path = std::filesystem::path(local).lexically_normal();
  if (!installed || path.is_absolute() || path.empty()) return local;
  std::error_code error;
  if (std::filesystem::exists(*path.begin(), error)) return local;
  return (*installed / path).string();
}

void ImageFileLoader::Input(int input, dataflow::Value& data, uint16_t) {
  if (input != load) return;
  static const std::optional<std::filesystem::path> installed = [] {
    const std::filesystem::path prefix = ProgramPrefix();
    return prefix.empty() ? std::nullopt : std::optional(prefix / "share" / "orvanta");
  }();
  Load(PhotoPath(LocalPath(data.ReadText()), installed));
  loaded.Fire(&result_);
}

void ImageFileLoader::Load(const std::string& path) {
  if (!NamesFile(path)) return;
  result_ = Bitmap();
  DecodeResult decoded = DecodeImageFile(path, std::nullopt, Damage::ShowWhatIsThere);
  if (decoded.status == DecodeStatus::Ok && decoded.bitmap) result_ = std::move(*decoded.bitmap);
}

}  // namespace orvanta::bench
