// SPDX-License-Identifier: MIT
#include "platform/bitmap.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <stdexcept>
#include <utility>

#include "platform/raster.h"

namespace orvanta {

namespace {

int BytesPerPixelOf(PixelFormat format) { return format == PixelFormat::Bits32 ? 4 : 3; }

// Rows are padded to a multiple of 4 bytes (only 24-bit rows ever need it).
std::size_t StrideOf(int32_t width, PixelFormat format) {
  const std::size_t row_bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(BytesPerPixelOf(format));
  // Adding 3 and clearing the low two bits rounds up: 5 pixels at 24 bits take 15 bytes and get a
  // stride of 16, while 4 pixels take 12 and stay at 12.
  return (row_bytes + 3) & ~static_cast<std::size_t>(3);
}

// The next value of the process-wide handle sequence. Unsigned wrap-around
// after 2^32 bitmaps is harmless: a handle only has to stay fixed for one
// run.
uint32_t NextBitmapHandle() {
  // Unsigned wrap-around after 2^32 bitmaps is harmless: a handle only has
  // to stay fixed for one run.
  static std::atomic<uint32_t> sequence{1};
  // Relaxed order is enough because only the counter itself must be atomic; no other data is
  // published through it.
  return sequence.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

Bitmap::Bitmap() : handle_(NextBitmapHandle()) {}

Bitmap::Bitmap(int32_t width, int32_t height, PixelFormat format) { Allocate(width, height, format); }

Bitmap::Bitmap(const Bitmap& other) : handle_(NextBitmapHandle()) { CopyPixelsOf(other); }

Bitmap& Bitmap::operator=(const Bitmap& other) {
  if (this == &other) return *this;
  CopyPixelsOf(other);
  handle_ = NextBitmapHandle();
  return *this;
}

// Storage of its own with the other's pixels, rows bottom-up whatever order
// the other keeps them in; the stride and the channel order stay.
void Bitmap::CopyPixelsOf(const Bitmap& other) {
  if (other.BottomUp()) {
    bits_.assign(other.Bits().begin(), other.Bits().end());
  } else {
    decltype(bits_) bits(other.StorageBytes());
    for (int32_t y = 0; y < other.height_; ++y) {
      std::copy_n(other.Row(y), other.stride_,
                  bits.data() + static_cast<std::size_t>(other.height_ - 1 - y) * other.stride_);
    }
    bits_ = std::move(bits);
  }
  borrowed_ = nullptr;
  top_down_ = false;
  width_ = other.width_;
  height_ = other.height_;
  format_ = other.format_;
  stride_ = other.stride_;
  channels_ = other.channels_;
}

Bitmap::Bitmap(Bitmap&& other) noexcept { *this = std::move(other); }

// A move hands over the storage with its handle; the moved-from
// bitmap is left 0 x 0 with handle 0.
Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
  if (this == &other) return *this;
  width_ = std::exchange(other.width_, 0);
  height_ = std::exchange(other.height_, 0);
  format_ = other.format_;
  stride_ = std::exchange(other.stride_, 0);
  bits_ = std::exchange(other.bits_, {});
  borrowed_ = std::exchange(other.borrowed_, nullptr);
  top_down_ = std::exchange(other.top_down_, false);
  channels_ = std::exchange(other.channels_, ChannelOrder::BlueFirst);
  handle_ = std::exchange(other.handle_, 0);
  return *this;
}

Bitmap::~Bitmap() = default;

void Bitmap::Allocate(int32_t width, int32_t height, PixelFormat format) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  const std::size_t stride = StrideOf(width, format);
  if (height != 0 && stride > std::numeric_limits<std::size_t>::max() / static_cast<std::size_t>(height)) {
    throw std::length_error("bitmap too large");
  }
  // Assign the new storage before the new shape, so a failed allocation
  // leaves the bitmap as it was.
  decltype(bits_) bits(stride * static_cast<std::size_t>(height), 0);
  bits_ = std::move(bits);
  borrowed_ = nullptr;
  top_down_ = false;
  width_ = width;
  height_ = height;
  format_ = format;
  stride_ = stride;
  handle_ = NextBitmapHandle();
}

std::optional<Bitmap> Bitmap::Borrow(std::span<uint8_t> memory, int32_t width, int32_t height, PixelFormat format,
                                     std::size_t stride, MemoryRows rows, ChannelOrder channels) {
  if (width <= 0 || height <= 0 || memory.data() == nullptr) return std::nullopt;
  const std::size_t row_bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(BytesPerPixelOf(format));
  const bool fits = format == PixelFormat::Bits32 ? stride == row_bytes : stride >= row_bytes;
  if (!fits || stride > memory.size() / static_cast<std::size_t>(height)) return std::nullopt;
  Bitmap bitmap;
  bitmap.width_ = width;
  bitmap.height_ = height;
  bitmap.format_ = format;
  bitmap.stride_ = stride;
  bitmap.borrowed_ = memory.data();
  bitmap.top_down_ = rows == MemoryRows::TopDown;
  bitmap.channels_ = channels;
  return bitmap;
}

void Bitmap::SetWidth(int32_t width) { SetSize(width, height_); }

void Bitmap::SetHeight(int32_t height) { SetSize(width_, height); }

void Bitmap::SetSize(int32_t width, int32_t height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_) return;
  Reshape(width, height, format_);
}

void Bitmap::SetFormat(PixelFormat format) {
  if (format == format_) return;
  Reshape(width_, height_, format);
}

// New storage with a fresh handle, keeping the overlapping top-left part of
// the content (converted by the block transfer, the rest black), on the
// calling thread.
void Bitmap::Reshape(int32_t width, int32_t height, PixelFormat format) {
  Bitmap reshaped(width, height, format);
  reshaped.channels_ = channels_;
  RasterContext context;
  BitBlt(context, reshaped, 0, 0, width_, height_, *this, 0, 0);
  *this = std::move(reshaped);
}

std::span<uint32_t> Bitmap::Pixels32() {
  if (format_ != PixelFormat::Bits32) return {};
  // The count leaves out the stride, which holds only because 32-bit rows have no padding.
  return {reinterpret_cast<uint32_t*>(Data()), static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)};
}

std::span<const uint32_t> Bitmap::Pixels32() const {
  if (format_ != PixelFormat::Bits32) return {};
  return {reinterpret_cast<const uint32_t*>(Data()),
          static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)};
}

uint32_t Bitmap::PixelAt(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  const uint8_t* pixel = Row(y) + static_cast<std::size_t>(x) * static_cast<std::size_t>(BytesPerPixel());
  uint32_t value = pixel[0] | static_cast<uint32_t>(pixel[1]) << 8 | static_cast<uint32_t>(pixel[2]) << 16;
  if (format_ == PixelFormat::Bits32) value |= static_cast<uint32_t>(pixel[3]) << 24;
  return value;
}

void Bitmap::SetPixelAt(int32_t x, int32_t y, uint32_t value) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* pixel = Row(y) + static_cast<std::size_t>(x) * static_cast<std::size_t>(BytesPerPixel());
  pixel[0] = static_cast<uint8_t>(value);
  pixel[1] = static_cast<uint8_t>(value >> 8);
  pixel[2] = static_cast<uint8_t>(value >> 16);
  // At 24 bits the top byte must be dropped, since a fourth write would land in the next pixel's
  // blue or beyond the row: 0x80302010 reads back as 0x00302010.
  if (format_ == PixelFormat::Bits32) pixel[3] = static_cast<uint8_t>(value >> 24);
}

}  // namespace orvanta
