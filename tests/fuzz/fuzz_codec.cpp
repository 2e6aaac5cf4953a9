// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the picture decoder: it must return a status, never
// crash, read out of bounds or allocate beyond the pixel limit.
#include <cstddef>
#include <cstdint>

#include "platform/codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const orvanta::DecodeResult result = orvanta::DecodeImageMemory(data, size, "fuzz");
  if (result.status == orvanta::DecodeStatus::Ok) {
    const orvanta::Bitmap& bitmap = *result.bitmap;
    if (static_cast<int64_t>(bitmap.Width()) * bitmap.Height() > orvanta::kMaxDecodedPixels) __builtin_trap();
    if (bitmap.Format() != orvanta::PixelFormat::Bits24) __builtin_trap();
  }
  return 0;
}
