// SPDX-License-Identifier: MIT
// Wipe pictures read from files: left out of the WebAssembly package, which
// decodes no files (its pictures come from the browser or the caller).
#include <cstring>
#include <new>
#include <string>

#include "api/last_error.h"
#include "orvanta/luma.hpp"
#include "orvanta/orvanta.h"
#include "platform/greyscale_decoding.h"

namespace orvanta::api {

// Decodes a greyscale picture file into levels and offers them twice, as a C++ LumaFile and
// through a C interface. The C loader calls the C++ one, copies its levels into an array the
// caller then owns, and reports failures through SetLastError. The caller gives that array back
// through the free function.
Result<LumaFile> LoadLumaFile(const std::string& path) {
  GreyscalePicture picture = DecodeGreyscaleFile(path);
  if (picture.status != DecodeStatus::Ok) return Outcome{Status::InvalidArgument, picture.message};
  LumaFile file;
  file.levels = std::move(picture.values);
  file.width = picture.width;
  file.height = picture.height;
  file.stored_bits = picture.bits;
  return file;
}

}  // namespace orvanta::api

extern "C" {

orvanta_status orvanta_luma_picture_load(const char* path, orvanta_luma_picture* out) {
  if (path == nullptr || out == nullptr) {
    orvanta::api::SetLastError("path and out must not be null");
    return ORVANTA_INVALID_ARGUMENT;
  }
  *out = {};
  try {
    orvanta::api::Result<orvanta::api::LumaFile> file = orvanta::api::LoadLumaFile(path);
    if (!file) {
      orvanta::api::SetLastError(file.Failure().message);
      return ORVANTA_INVALID_ARGUMENT;
    }
    auto* levels = new uint16_t[file->levels.size()];
    std::memcpy(levels, file->levels.data(), file->levels.size() * sizeof(uint16_t));
    *out = {levels, file->width, file->height, static_cast<size_t>(file->width) * sizeof(uint16_t), 16};
    return ORVANTA_OK;
  } catch (const std::bad_alloc&) {
    orvanta::api::SetLastError("out of memory");
    return ORVANTA_OUT_OF_MEMORY;
  }
}

void orvanta_luma_picture_free(orvanta_luma_picture* picture) {
  if (picture == nullptr) return;
  // The cast matches the uint16_t array the loader makes with new[], so the picture must come from
  // there. Clearing the struct afterwards means a second call deletes a null pointer, which does
  // nothing.
  delete[] static_cast<const uint16_t*>(picture->levels);
  *picture = {};
}
}
