// SPDX-License-Identifier: MIT
#include "tools/digit_font.h"

#include <string>

#include "platform/raster.h"

namespace orvanta::cli {
namespace {

// 3 x 5 glyphs, one row of three bits per entry, most significant bit left.
constexpr uint8_t kDigits[10][kGlyphHeight] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};
// Rows 101, 111, 101, 111, 101: two uprights joined by two bars.
constexpr uint8_t kHash[kGlyphHeight] = {5, 7, 5, 7, 5};

// The mask 4 >> column runs 4, 2, 1 from left to right, so a row of 6 fills columns 0 and 1.
void DrawGlyph(Bitmap& bitmap, int32_t x, int32_t y, const uint8_t (&glyph)[kGlyphHeight], int scale, uint32_t colour) {
  RasterContext context;
  for (int row = 0; row < kGlyphHeight; ++row) {
    for (int column = 0; column < kGlyphWidth; ++column) {
      if (glyph[row] & (4 >> column)) {
        const int32_t left = x + column * scale, top = y + row * scale;
        FillRect(context, bitmap, Rect{left, top, left + scale, top + scale}, colour);
      }
    }
  }
}

}  // namespace

// The number must not be negative, since a minus sign has no row in kDigits.
int32_t DrawFrameNumber(Bitmap& bitmap, int32_t x, int32_t y, int number, int scale, uint32_t colour) {
  const int32_t advance = (kGlyphWidth + 1) * scale;
  DrawGlyph(bitmap, x, y, kHash, scale, colour);
  int32_t pen = x + advance;
  for (char digit : std::to_string(number)) {
    DrawGlyph(bitmap, pen, y, kDigits[digit - '0'], scale, colour);
    pen += advance;
  }
  // Drops the gap after the last glyph: for 12 at scale 2, three advances of 8 make 24, and the
  // width is 22.
  return pen - x - scale;
}

}  // namespace orvanta::cli
