// SPDX-License-Identifier: MIT
#pragma once

// A caller's pixel memory, wrapped without copying.

#include <cstddef>
#include <cstdint>

#include "orvanta/export.h"
#include "orvanta/result.hpp"

namespace orvanta::api {

// Bytes of a pixel in memory order: blue, green, red (or red, green, blue)
// and, in the 32-bit layouts, a fourth byte that is carried along and only
// read as alpha when a run or frame asks for it (Options::alpha). Yuyv422
// is two bytes a pixel, its luma and one of the two chroma samples it
// shares with its neighbour (MLT's yuv422): frames on demand take it for
// luma frames alone (soft or smooth edges, an inverted wipe, a wipe
// picture), each byte mixed by its own pixel's share as MLT's luma
// transition mixes them, all three images in it.
enum class PixelLayout : int { Bgra32 = 0, Bgr24 = 1, Rgba32 = 2, Rgb24 = 3, Yuyv422 = 4 };

// TopDown: the first row in memory is the top of the picture.
enum class RowOrder : int { TopDown = 0, BottomUp = 1 };

// A view of pixel memory the caller owns: width x height pixels, `stride`
// bytes from the start of one row to the start of the next, in `rows`
// order. The memory must stay valid, and must not be moved or freed, while
// any Transition made with the image exists.
class ORVANTA_API Image {
 public:
  // Checks the description and wraps the memory; nothing is copied.
  // Refused: a null pointer, a side below 1, a stride smaller than a row
  // (InvalidArgument), and a size_bytes below what the rows need: stride x
  // (height - 1) plus one row (BufferTooSmall).
  static Result<Image> Wrap(void* pixels, std::size_t size_bytes, int32_t width, int32_t height, std::size_t stride,
                            PixelLayout layout, RowOrder rows);

  void* Pixels() const { return pixels_; }
  std::size_t SizeBytes() const { return size_bytes_; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  std::size_t Stride() const { return stride_; }
  PixelLayout Layout() const { return layout_; }
  RowOrder Rows() const { return rows_; }
  int BytesPerPixel() const {
    if (layout_ == PixelLayout::Yuyv422) return 2;
    return layout_ == PixelLayout::Bgra32 || layout_ == PixelLayout::Rgba32 ? 4 : 3;
  }
  bool RedFirst() const { return layout_ == PixelLayout::Rgba32 || layout_ == PixelLayout::Rgb24; }

 private:
  Image() = default;

  void* pixels_ = nullptr;
  std::size_t size_bytes_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
  std::size_t stride_ = 0;
  PixelLayout layout_ = PixelLayout::Bgra32;
  RowOrder rows_ = RowOrder::TopDown;
};

}  // namespace orvanta::api
