#pragma once

#include "platform/bitmap.h"
#include "platform/dataflow.h"

namespace orvanta::api {

// Hands one bitmap to a pull point of the transition component.
class BitmapPoint : public dataflow::Element {
 public:
  explicit BitmapPoint(Bitmap& bitmap) : bitmap_(bitmap) {}
  void Get(int, dataflow::Value& out, uint16_t) override { out = dataflow::Value(&bitmap_); }

 private:
  Bitmap& bitmap_;
};

}  // namespace orvanta::api
