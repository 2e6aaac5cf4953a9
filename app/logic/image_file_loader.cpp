// SPDX-License-Identifier: MIT
#include "app/logic/image_file_loader.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/codec.h"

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

void ImageFileLoader::Input(int input, dataflow::Value& data, uint16_t) {
  if (input != load) return;
  Load(LocalPath(data.ReadText()));
  loaded.Fire(&result_);
}

void ImageFileLoader::Load(const std::string& path) {
  if (!NamesFile(path)) return;
  result_ = Bitmap();
  DecodeResult decoded = DecodeImageFile(path);
  if (decoded.status == DecodeStatus::Ok && decoded.bitmap) result_ = std::move(*decoded.bitmap);
}

}  // namespace orvanta::bench
