// SPDX-License-Identifier: MIT
#include "platform/orientation.h"

#include <algorithm>
#include <cstring>

namespace orvanta {
namespace {

// Square tiles keep the rows read across by a quarter turn in the cache:
// 64 rows of a 4000-pixel photo are 750 KB, 64 pixels of each row a few
// cache lines.
constexpr int32_t kTile = 64;

// Where the pixel at (x, y) of the upright picture is stored, for a stored
// picture of width x height, and which way the stored position moves as x
// goes one pixel right.
struct Source {
  int32_t x, y;
};

Source StoredPixel(int orientation, int32_t x, int32_t y, int32_t width, int32_t height) {
  switch (orientation) {
    case 2: return {width - 1 - x, y};
    case 3: return {width - 1 - x, height - 1 - y};
    case 4: return {x, height - 1 - y};
    case 5: return {y, x};
    case 6: return {y, height - 1 - x};
    case 7: return {width - 1 - y, height - 1 - x};
    case 8: return {width - 1 - y, x};
    default: return {x, y};
  }
}

Source StepRight(int orientation) {
  switch (orientation) {
    case 2:
    case 3: return {-1, 0};
    case 5:
    case 8: return {0, 1};
    case 6:
    case 7: return {0, -1};
    default: return {1, 0};
  }
}

}  // namespace

bool SwapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }

Bitmap Upright(Bitmap stored, int orientation) {
  if (orientation < 2 || orientation > 8) return stored;
  const int32_t width = stored.Width(), height = stored.Height();
  const bool swapped = SwapsSides(orientation);
  Bitmap upright(swapped ? height : width, swapped ? width : height, stored.Format());
  const int bytes = stored.BytesPerPixel();
  // Rows are stored bottom-up: one row down is one stride back.
  const Source right = StepRight(orientation);
  const std::ptrdiff_t step = right.x * bytes - right.y * static_cast<std::ptrdiff_t>(stored.Stride());
  for (int32_t tile_y = 0; tile_y < upright.Height(); tile_y += kTile) {
    const int32_t end_y = std::min(upright.Height(), tile_y + kTile);
    for (int32_t tile_x = 0; tile_x < upright.Width(); tile_x += kTile) {
      const int32_t end_x = std::min(upright.Width(), tile_x + kTile);
      for (int32_t y = tile_y; y < end_y; ++y) {
        uint8_t* out = upright.Row(y) + static_cast<std::size_t>(tile_x) * bytes;
        const Source from = StoredPixel(orientation, tile_x, y, width, height);
        const uint8_t* first = stored.Row(from.y) + static_cast<std::size_t>(from.x) * bytes;
        for (int32_t k = 0; k < end_x - tile_x; ++k) std::memcpy(out + k * bytes, first + k * step, bytes);
      }
    }
  }
  return upright;
}

}  // namespace orvanta
