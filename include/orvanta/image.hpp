// SPDX-License-Identifier: MIT
#pragma once

// A caller's pixel memory, wrapped without copying.

#include <cstddef>
#include <cstdint>

#include "orvanta/export.h"
#include "orvanta/result.hpp"

namespace orvanta::api {

// The channels of a pixel in memory order: blue, green, red (or red, green,
// blue) and, in the four-channel layouts, a fourth channel that is carried
// along and only read as alpha when a run or frame asks for it
// (Options::alpha). The 32- and 24-bit layouts have a byte a channel, the
// 64- and 48-bit ones a 16-bit value a channel in the machine's own byte
// order (uint16_t). A frame is drawn at the depth of the image it is drawn
// into (a transition's display, a frame's out): an 8-bit picture drawn into
// 16-bit memory reads as its values x 257, and a 16-bit one drawn into
// 8-bit memory is rounded to the nearest 8-bit value. Yuyv422 is two bytes
// a pixel, its luma and one of the two chroma samples it shares with its
// neighbour (MLT's yuv422): frames on demand take it for luma frames alone
// (soft or smooth edges, an inverted wipe, a wipe picture), each byte mixed
// by its own pixel's share as MLT's luma transition mixes them, all three
// images in it.
enum class PixelLayout : int {
  Bgra32 = 0,
  Bgr24 = 1,
  Rgba32 = 2,
  Rgb24 = 3,
  Yuyv422 = 4,
  Bgra64 = 5,
  Rgba64 = 6,
  Rgb48 = 7,
  Bgr48 = 8
};

// What a layout says of its pixels.
constexpr bool IsKnownLayout(PixelLayout layout) {
  return static_cast<int>(layout) >= 0 && static_cast<int>(layout) <= static_cast<int>(PixelLayout::Bgr48);
}
constexpr bool HasFourthChannel(PixelLayout layout) {
  return layout == PixelLayout::Bgra32 || layout == PixelLayout::Rgba32 || layout == PixelLayout::Bgra64 ||
         layout == PixelLayout::Rgba64;
}
constexpr int ChannelBytes(PixelLayout layout) {
  return static_cast<int>(layout) >= static_cast<int>(PixelLayout::Bgra64) ? 2 : 1;
}
constexpr int BytesPerPixel(PixelLayout layout) {
  if (layout == PixelLayout::Yuyv422) return 2;
  return (HasFourthChannel(layout) ? 4 : 3) * ChannelBytes(layout);
}
constexpr bool RedFirst(PixelLayout layout) {
  return layout == PixelLayout::Rgba32 || layout == PixelLayout::Rgb24 || layout == PixelLayout::Rgba64 ||
         layout == PixelLayout::Rgb48;
}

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
  int BytesPerPixel() const { return api::BytesPerPixel(layout_); }
  int ChannelBytes() const { return api::ChannelBytes(layout_); }
  bool HasFourthChannel() const { return api::HasFourthChannel(layout_); }
  bool RedFirst() const { return api::RedFirst(layout_); }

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
