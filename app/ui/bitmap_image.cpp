// SPDX-License-Identifier: MIT
#include "app/ui/bitmap_image.h"

#include <cstdint>

namespace orvanta::bench {

// Converts pixels and colours between the platform's byte orders and Qt's. A bitmap pixel starts
// with blue, while a Color keeps red in its lowest byte, so the two need different shifts.
QImage ImageOf(const Bitmap& bitmap) {
  QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
  const int bytes_per_pixel = bitmap.BytesPerPixel();
  for (int32_t y = 0; y < bitmap.Height(); ++y) {
    const uint8_t* source = bitmap.Row(y);
    auto* target = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int32_t x = 0; x < bitmap.Width(); ++x, source += bytes_per_pixel) {
      // Source bytes 0x10, 0x20, 0x30 become 0xFF302010, with the top byte set to opaque.
      target[x] = 0xFF000000u | uint32_t{source[2]} << 16 | uint32_t{source[1]} << 8 | source[0];
    }
  }
  return image;
}

// For example, 0x00FF8000 gives red 0, green 128, blue 255.
QColor QColorOf(Color color) {
  return QColor(static_cast<int>(color & 0xFFu), static_cast<int>(color >> 8 & 0xFFu),
                static_cast<int>(color >> 16 & 0xFFu));
}

Color ColorOf(const QColor& color) {
  return static_cast<Color>(color.red()) | static_cast<Color>(color.green()) << 8 |
         static_cast<Color>(color.blue()) << 16;
}

}  // namespace orvanta::bench
