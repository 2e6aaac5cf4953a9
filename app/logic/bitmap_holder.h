// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "platform/bitmap.h"
#include "platform/dataflow.h"

namespace orvanta::bench {

// Holds one bitmap object for its whole life and replaces its content with a
// copy of every bitmap it is given, so that whoever pulls it always gets the
// same object.
class BitmapHolder : public dataflow::Element {
 public:
  enum InputNumber { takeCopy = 0 };
  enum GetterNumber { bitmap = 0 };

  BitmapHolder();

  void Input(int input, dataflow::Value& data, uint16_t index) override;
  void Get(int getter, dataflow::Value& out, uint16_t index) override;

  Bitmap& Held() { return bitmap_; }

 private:
  Bitmap bitmap_;
};

}  // namespace orvanta::bench
