// SPDX-License-Identifier: MIT
#include "app/logic/bitmap_holder.h"

namespace orvanta::bench {

// Starts with an empty 32-bit bitmap and assigns each incoming one into it, so the pointer Get
// hands out stays valid; a null source or the held bitmap itself changes nothing.
BitmapHolder::BitmapHolder() : bitmap_(0, 0, PixelFormat::Bits32) {}

void BitmapHolder::Input(int input, dataflow::Value& data, uint16_t) {
  if (input != takeCopy) return;
  const Bitmap* source = data.ReadBitmap();
  if (source != nullptr && source != &bitmap_) bitmap_ = *source;
}

void BitmapHolder::Get(int getter, dataflow::Value& out, uint16_t) {
  out = getter == bitmap ? dataflow::Value(&bitmap_) : dataflow::Value();
}

}  // namespace orvanta::bench
