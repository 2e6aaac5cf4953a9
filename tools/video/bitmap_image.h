// SPDX-License-Identifier: MIT
#pragma once

#include "orvanta/image.hpp"
#include "platform/bitmap.h"

namespace orvanta::cli::video {

// The library's view of a 24-bit bitmap's memory, rows bottom-up as the
// bitmap keeps them. The library only reads the images a frame is drawn
// from (and a run's Picture), so a const bitmap may stand for one of them;
// the bitmaps it draws into are the caller's own, not const.
inline api::Image ImageOf(const Bitmap& bitmap) {
  std::span<const uint8_t> bits = bitmap.Bits();
  return *api::Image::Wrap(const_cast<uint8_t*>(bits.data()), bits.size(), bitmap.Width(), bitmap.Height(),
                           bitmap.Stride(), api::PixelLayout::Bgr24, api::RowOrder::BottomUp);
}

}  // namespace orvanta::cli::video
