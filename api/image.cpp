// SPDX-License-Identifier: MIT
#include "orvanta/image.hpp"

#include <algorithm>
#include <limits>
#include <string>

namespace orvanta::api {

// Checks a caller's pixel memory against the size, layout, row order and stride given for it, then
// describes it as an Image without copying a pixel. The simple checks come first because the later
// arithmetic needs a known layout and sides of at least 1. The Image keeps the caller's pointer,
// so the memory must stay alive as long as the pixels are used through it.
Result<Image> Image::Wrap(void* pixels, std::size_t size_bytes, int32_t width, int32_t height, std::size_t stride,
                          PixelLayout layout, RowOrder rows) {
  if (pixels == nullptr) return Outcome{Status::InvalidArgument, "the pixel memory is missing (null)"};
  if (layout != PixelLayout::Bgra32 && layout != PixelLayout::Bgr24 && layout != PixelLayout::Rgba32 &&
      layout != PixelLayout::Rgb24 && layout != PixelLayout::Yuyv422) {
    return Outcome{Status::InvalidArgument, "the pixel layout must be Bgra32, Bgr24, Rgba32, Rgb24 or Yuyv422"};
  }
  if (rows != RowOrder::TopDown && rows != RowOrder::BottomUp) {
    return Outcome{Status::InvalidArgument, "the row order must be TopDown or BottomUp"};
  }
  if (width < 1 || height < 1) {
    return Outcome{Status::InvalidArgument, "an image must be at least 1 x 1 pixels, not " + std::to_string(width) +
                                                " x " + std::to_string(height)};
  }
  const bool four_bytes = layout == PixelLayout::Bgra32 || layout == PixelLayout::Rgba32;
  // Yuyv422 packs two pixels into four bytes, so it costs 2 bytes a pixel: a row of 100 pixels
  // takes 200 bytes, against 300 in Bgr24 and 400 in Bgra32.
  const std::size_t row_bytes = static_cast<std::size_t>(width) * (layout == PixelLayout::Yuyv422 ? 2u
                                                                   : four_bytes                   ? 4u
                                                                                                  : 3u);
  if (stride < row_bytes) {
    return Outcome{Status::InvalidArgument, "the stride of " + std::to_string(stride) +
                                                " bytes is smaller than a row of " + std::to_string(row_bytes)};
  }
  // The last row needs no padding after it.
  const auto rows_before_last = static_cast<std::size_t>(height - 1);
  // Dividing first keeps stride times rows from wrapping round before the size is compared, and
  // the 1 replaces a divisor of 0 for an image of one row. For 100 x 50 Bgr24 at stride 304 the
  // need is 304 * 49 + 300 = 15196 bytes.
  if (stride > (std::numeric_limits<std::size_t>::max() - row_bytes) / std::max<std::size_t>(rows_before_last, 1) ||
      size_bytes < stride * rows_before_last + row_bytes) {
    return Outcome{Status::BufferTooSmall, "a buffer of " + std::to_string(size_bytes) + " bytes is smaller than " +
                                               std::to_string(height) + " rows of stride " + std::to_string(stride) +
                                               " need"};
  }
  Image image;
  image.pixels_ = pixels;
  image.size_bytes_ = size_bytes;
  image.width_ = width;
  image.height_ = height;
  image.stride_ = stride;
  image.layout_ = layout;
  image.rows_ = rows;
  return image;
}

}  // namespace orvanta::api
