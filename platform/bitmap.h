// SPDX-License-Identifier: MIT
#pragma once

// A bitmap: pixel memory of one size and format.
//
// Storage order. Rows live bottom-up, as the effects that walk pixel memory
// expect: the bottom row comes first, the top row last, and the k-th pixel of
// storage order is column k % W of row H - 1 - k / W. Row(y) hides this for
// everyone else: y is always counted from the top. A pixel's bytes are blue,
// green, red and, at 32 bits, a fourth byte that no effect interprets and
// that only whole-pixel copies carry (a 24-bit source reads as 0 there).
//
// Stride. A row is Stride() bytes: the pixels, padded at 24 bits to a
// multiple of 4. At 32 bits there is never padding, so the W * H pixels form
// one gapless array (Pixels32). A bitmap that borrows memory keeps the
// caller's stride, which may be wider at 24 bits, so code that walks rows
// steps by RowStep() (or calls Row), never by a width worked out from W.
//
// Borrowed memory as it is. A bitmap that borrows a caller's memory may
// find its rows top-down there (MemoryRows::TopDown: row y at y * stride)
// and red before blue in each pixel (ChannelOrder::RedFirst): Row(y) still
// gives row y, and storage order still starts with the bottom row, but it
// no longer runs upwards through memory. Code that walks storage order
// across rows asks BottomUp() first. The channel order is what the bytes
// mean; whole pixels move the same either way, and the few operations that
// name a channel (a fill colour, a channel mix) read it here. A copy keeps
// the channel order and lays its rows bottom-up.
//
// Handles. Every time storage is created anew (construction, a change of size
// or format, a copy or an assignment) the bitmap takes a fresh handle from a
// process-wide sequence; a move hands the handle over with the storage. The
// test bench's component gives its effects the Picture's handle as their
// pattern seed, a value that stays fixed for one run, so a run there must
// not recreate its Picture half-way; everyone else gives effects a pattern
// seed of their own choosing (engine/frame_context.h).
//
// The clip is not here: it is drawing state, and belongs to the drawing
// surface over a bitmap (surface.h). A bitmap is pixels only.
//
// In debug builds Row() asserts that the row lies inside the bitmap, so a bad
// index stops where it is made rather than bytes later in another row.

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/geometry.h"
#include "platform/page_allocator.h"

namespace orvanta {

enum class PixelFormat : uint8_t { Bits24 = 24, Bits32 = 32 };
enum class MemoryRows : uint8_t { BottomUp, TopDown };
enum class ChannelOrder : uint8_t { BlueFirst, RedFirst };

class Bitmap {
 public:
  Bitmap();  // 0 x 0, 24 bits
  Bitmap(int32_t width, int32_t height, PixelFormat format = PixelFormat::Bits24);
  Bitmap(const Bitmap& other);             // copies pixels; new handle
  Bitmap& operator=(const Bitmap& other);  // likewise
  // A move hands over pixels and handle and leaves the source 0 x 0.
  Bitmap(Bitmap&&) noexcept;
  Bitmap& operator=(Bitmap&&) noexcept;
  ~Bitmap();

  // A bitmap over pixel memory it does not own: height rows of `stride`
  // bytes in the given order, stride at least a row's bytes (exactly width *
  // 4 at 32 bits, so that the rows leave no gaps). Nothing when the memory is
  // smaller than stride * height or the stride does not fit. The memory must
  // outlive the bitmap. A change of size or format, a copy or an assignment
  // gives the bitmap storage of its own again, leaving the borrowed memory as
  // it was at that moment.
  static std::optional<Bitmap> Borrow(std::span<uint8_t> memory, int32_t width, int32_t height, PixelFormat format,
                                      std::size_t stride, MemoryRows rows = MemoryRows::BottomUp,
                                      ChannelOrder channels = ChannelOrder::BlueFirst);
  bool Borrowed() const { return borrowed_ != nullptr; }

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  PixelFormat Format() const { return format_; }
  int BytesPerPixel() const { return format_ == PixelFormat::Bits32 ? 4 : 3; }
  std::size_t Stride() const { return stride_; }  // bytes per row
  // Row(y + 1) - Row(y): -Stride() for rows stored bottom-up.
  std::ptrdiff_t RowStep() const {
    return top_down_ ? static_cast<std::ptrdiff_t>(stride_) : -static_cast<std::ptrdiff_t>(stride_);
  }
  // Whether storage order runs upwards through memory, the bottom row at the
  // lowest address, as in every bitmap that owns its storage.
  bool BottomUp() const { return !top_down_; }
  ChannelOrder Channels() const { return channels_; }
  // Says what the bytes mean without changing any, for a bitmap filled with
  // pixels of the other order.
  void SetChannels(ChannelOrder channels) { channels_ = channels; }

  // A change of size keeps the pixels of the overlapping top-left part and
  // makes new pixels black; the format stays. Negative sizes count as 0.
  void SetWidth(int32_t width);
  void SetHeight(int32_t height);
  void SetSize(int32_t width, int32_t height);
  // Converts the content (24 -> 32 sets the fourth byte to 0). Setting the
  // format the bitmap already has changes nothing, not even the handle.
  void SetFormat(PixelFormat format);

  // Row y, 0 being the top row.
  uint8_t* Row(int32_t y) {
    assert(y >= 0 && y < height_ && "row inside the bitmap");
    return Data() + RowIndex(y) * stride_;
  }
  const uint8_t* Row(int32_t y) const {
    assert(y >= 0 && y < height_ && "row inside the bitmap");
    return Data() + RowIndex(y) * stride_;
  }

  // All pixel memory, lowest address first: in storage order (bottom row
  // first) when BottomUp().
  std::span<uint8_t> Bits() { return {Data(), StorageBytes()}; }
  std::span<const uint8_t> Bits() const { return {Data(), StorageBytes()}; }
  // At 32 bits: the W * H pixels in memory order as 32-bit values.
  std::span<uint32_t> Pixels32();
  std::span<const uint32_t> Pixels32() const;

  // Pixel (x, y) as its bytes packed little-endian: blue | green << 8 |
  // red << 16 | fourth << 24 (0 at 24 bits). For tests and slow paths.
  // Outside the bitmap PixelAt reads 0 and SetPixelAt does nothing.
  uint32_t PixelAt(int32_t x, int32_t y) const;
  void SetPixelAt(int32_t x, int32_t y, uint32_t value);

  uint32_t Handle() const { return handle_; }
  // Lets tests choose the handle the test bench's component hands on.
  void SetHandle(uint32_t handle) { handle_ = handle; }

 private:
  void Allocate(int32_t width, int32_t height, PixelFormat format);
  void Reshape(int32_t width, int32_t height, PixelFormat format);
  void CopyPixelsOf(const Bitmap& other);
  std::size_t RowIndex(int32_t y) const { return static_cast<std::size_t>(top_down_ ? y : height_ - 1 - y); }
  uint8_t* Data() { return borrowed_ != nullptr ? borrowed_ : bits_.data(); }
  const uint8_t* Data() const { return borrowed_ != nullptr ? borrowed_ : bits_.data(); }
  std::size_t StorageBytes() const { return stride_ * static_cast<std::size_t>(height_); }

  int32_t width_ = 0;
  int32_t height_ = 0;
  PixelFormat format_ = PixelFormat::Bits24;
  std::size_t stride_ = 0;
  std::vector<uint8_t, PageAllocator<uint8_t>> bits_;  // page-aligned: see page_allocator.h
  uint8_t* borrowed_ = nullptr;                        // the memory of a borrowing bitmap; bits_ is then empty
  bool top_down_ = false;                              // only borrowed memory is
  ChannelOrder channels_ = ChannelOrder::BlueFirst;
  uint32_t handle_ = 0;
};

}  // namespace orvanta
