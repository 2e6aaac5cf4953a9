// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

#include "orvanta/image.hpp"
#include "orvanta/orvanta.h"
#include "platform/bitmap.h"

namespace orvanta::testing {

// Pixel memory as a library caller lays it out, filled from a bitmap.
struct CallerImage {
  std::vector<uint8_t> memory;
  int32_t width;
  int32_t height;
  std::size_t stride;
  api::PixelLayout layout;
  api::RowOrder rows;

  // `padding` bytes follow every row; the fourth byte of a
  // Bgra32 pixel is `fourth`.
  static CallerImage From(const Bitmap& picture, api::PixelLayout layout, api::RowOrder rows, std::size_t padding,
                          uint8_t fourth = 0) {
    const std::size_t bytes = FourBytes(layout) ? 4 : 3;
    const std::size_t stride = picture.Width() * bytes + padding;
    CallerImage image{
        std::vector<uint8_t>(stride * picture.Height(), 0xEE), picture.Width(), picture.Height(), stride, layout, rows};
    for (int32_t y = 0; y < image.height; ++y) {
      for (int32_t x = 0; x < image.width; ++x) {
        uint8_t* pixel = image.Pixel(x, y);
        const uint32_t value = picture.PixelAt(x, y);
        for (std::size_t byte = 0; byte < 3; ++byte) pixel[byte] = static_cast<uint8_t>(value >> (8 * byte));
        if (bytes == 4) pixel[3] = fourth;
      }
    }
    return image;
  }

  uint8_t* Pixel(int32_t x, int32_t y) {
    const auto row = static_cast<std::size_t>(rows == api::RowOrder::TopDown ? y : height - 1 - y);
    return memory.data() + row * stride + static_cast<std::size_t>(x) * (FourBytes(layout) ? 4 : 3);
  }
  // Blue | green << 8 | red << 16, as Bitmap::PixelAt reads a 24-bit pixel.
  uint32_t Colour(int32_t x, int32_t y) {
    const uint8_t* pixel = Pixel(x, y);
    return pixel[0] | static_cast<uint32_t>(pixel[1]) << 8 | static_cast<uint32_t>(pixel[2]) << 16;
  }

  static bool FourBytes(api::PixelLayout layout) {
    return layout == api::PixelLayout::Bgra32 || layout == api::PixelLayout::Rgba32;
  }

  api::Image Wrap() { return *api::Image::Wrap(memory.data(), memory.size(), width, height, stride, layout, rows); }
  // The same memory as the C interface describes it.
  orvanta_image WrapForC() {
    return {
        memory.data(), memory.size(), width, height, stride, static_cast<int32_t>(layout), static_cast<int32_t>(rows)};
  }
};

}  // namespace orvanta::testing
