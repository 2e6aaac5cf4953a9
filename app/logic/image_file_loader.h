// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

#include "platform/bitmap.h"
#include "platform/dataflow.h"

namespace orvanta::bench {

// Decodes the picture file a path names into its result bitmap and fires
// that bitmap, after every load, whether or not it succeeded.
//
// Paths use "\" as folder separator and are relative to the working folder
// at the moment of loading. A path that names no file keeps the previous
// picture; a file that cannot be decoded leaves an empty one.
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

}  // namespace orvanta::bench
