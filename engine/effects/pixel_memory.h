// SPDX-License-Identifier: MIT
#pragma once

// Walks over the pixel memory of a Display and a Picture together, for the
// effects and passes that work pixel by pixel (pixel_effects.cpp,
// compounded_blend.cpp).

#include <cstddef>
#include <cstdint>

#include "platform/bitmap.h"

namespace orvanta {

// The precondition of every walk over pixel memory: both bitmaps at 32 bits,
// or both at 64, and of one size, so that one index reaches the same pixel
// in both, and with their channels in one order.
inline bool MatchingPixelMemory(const Bitmap& Display, const Bitmap& Picture) {
  return (Display.Format() == PixelFormat::Bits32 || Display.Format() == PixelFormat::Bits64) &&
         Picture.Format() == Display.Format() && Display.Width() == Picture.Width() &&
         Display.Height() == Picture.Height() && Display.Channels() == Picture.Channels();
}

// Calls visit(to, from, first, count) for the pixels of rows first_row to
// end_row - 1 of storage order (storage row r is row H - 1 - r), in runs:
// `to` and `from` point at pixel `first` of storage order in the Display and
// the Picture, and the `count` pixels of storage order from there lie one
// after the other in both. Bitmaps that keep their rows bottom-up, as their
// own storage does, give one run for all the rows; the caller's memory
// with its rows top-down gives one run per row, the runs in the Display's
// memory order: walking memory upwards is what the hardware prefetchers
// follow best. Pixel is the type of one pixel of four channels: uint32_t
// at 8 bits a channel, uint64_t at 16.
template <typename Pixel = uint32_t, typename Visit>
void ForEachStorageRun(Bitmap& Display, const Bitmap& Picture, int32_t first_row, int32_t end_row, Visit&& visit) {
  const auto width = static_cast<std::size_t>(Display.Width());
  const int32_t height = Display.Height();
  const auto run = [&](int32_t storage_row, int32_t rows) {
    const int32_t y = height - 1 - storage_row;
    visit(reinterpret_cast<Pixel*>(Display.Row(y)), reinterpret_cast<const Pixel*>(Picture.Row(y)),
          static_cast<std::size_t>(storage_row) * width, static_cast<std::size_t>(rows) * width);
  };
  if (Display.BottomUp() && Picture.BottomUp()) {
    if (first_row < end_row) run(first_row, end_row - first_row);
    return;
  }
  if (Display.BottomUp()) {
    for (int32_t storage_row = first_row; storage_row < end_row; ++storage_row) run(storage_row, 1);
  } else {
    for (int32_t storage_row = end_row - 1; storage_row >= first_row; --storage_row) run(storage_row, 1);
  }
}

}  // namespace orvanta
