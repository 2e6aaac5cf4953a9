// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/bitmap.h"
#include "platform/dataflow.h"

namespace orvanta::bench {

// Decodes the picture file a path names into its result bitmap and fires
// that bitmap, after every load, whether or not it succeeded.
//
// Paths use "\" as folder separator and are relative to the working folder
// at the moment of loading; when the working folder has no folder of the
// path's first name (no Photos/ at all), they are relative to the
// program's installed data instead, where the bundled photos are, so that
// an installed bench started anywhere shows them. A path that names no file
// keeps the previous picture; a file that cannot be decoded leaves an empty
// one; a JPEG whose data is damaged (cut short) shows as far as its data
// goes, as a viewer shows it.
class ImageFileLoader : public dataflow::Element {
 public:
  enum InputNumber { load = 0 };

  void Input(int input, dataflow::Value& data, uint16_t index) override;

  const Bitmap& Result() const { return result_; }

  dataflow::Event loaded;

 private:
  void Load(const std::string& path);

  Bitmap result_;
};

// The path with every "\" turned into this platform's folder separator.
std::string LocalPath(std::string path);

// The local path to load: as it stands, or below `installed` when the
// working folder has no folder of the path's first name.
std::string PhotoPath(const std::string& local, const std::optional<std::filesystem::path>& installed);

}  // namespace orvanta::bench
