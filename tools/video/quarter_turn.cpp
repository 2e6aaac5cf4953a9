// SPDX-License-Identifier: MIT
#include "tools/video/quarter_turn.h"

#include <cstring>

namespace orvanta::cli::video {

Bitmap TurnClockwise(const Bitmap& picture, int quarter_turns) {
  const int32_t width = picture.Width(), height = picture.Height();
  if (quarter_turns == 0) return picture;
  const bool sideways = quarter_turns % 2 == 1;
  Bitmap turned(sideways ? height : width, sideways ? width : height, PixelFormat::Bits24);
  for (int32_t y = 0; y < turned.Height(); ++y) {
    uint8_t* out = turned.Row(y);
    for (int32_t x = 0; x < turned.Width(); ++x, out += 3) {
      // Where the pixel at (x, y) of the turned picture comes from.
      int32_t from_x = x, from_y = y;
      if (quarter_turns == 1) from_x = y, from_y = height - 1 - x;
      if (quarter_turns == 2) from_x = width - 1 - x, from_y = height - 1 - y;
      if (quarter_turns == 3) from_x = width - 1 - y, from_y = x;
      std::memcpy(out, picture.Row(from_y) + from_x * 3, 3);
    }
  }
  return turned;
}

}  // namespace orvanta::cli::video
