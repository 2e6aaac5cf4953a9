// SPDX-License-Identifier: MIT
#pragma once

#include "platform/bitmap.h"
#include "platform/dataflow.h"

namespace orvanta::dataflow {

// Hands one bitmap to whatever pull point it is linked to (the transition
// component's Display and Picture points, in a run set up by code).
class BitmapPoint : public Element {
 public:
  explicit BitmapPoint(Bitmap& bitmap) : bitmap_(bitmap) {}
  void Get(int, Value& out, uint16_t) override { out = Value(&bitmap_); }

 private:
  Bitmap& bitmap_;
};

}  // namespace orvanta::dataflow
