// SPDX-License-Identifier: MIT
// Bitmaps over pixel memory they do not own.
#include <cstdint>
#include <numeric>
#include <vector>

#include <gtest/gtest.h>

#include "platform/bitmap.h"
#include "platform/raster.h"
#include "tests/support/bitmap_testing.h"

namespace orvanta {
namespace {

std::vector<uint8_t> Numbered(std::size_t size) {
  std::vector<uint8_t> memory(size);
  std::iota(memory.begin(), memory.end(), uint8_t{1});
  return memory;
}

// 2 x 3 at 24 bits with rows of 8 bytes: row y starts at (2 - y) * 8, the
// bottom row first; the two bytes after each row are padding.
TEST(BorrowedBitmapTest, RowsAddressTheCallersMemoryBottomUp) {
  RasterContext context;
  std::vector<uint8_t> memory = Numbered(24);
  std::optional<Bitmap> bitmap = Bitmap::Borrow(memory, 2, 3, PixelFormat::Bits24, 8);
  ASSERT_TRUE(bitmap);
  EXPECT_TRUE(bitmap->Borrowed());
  EXPECT_EQ(bitmap->Stride(), 8u);
  EXPECT_EQ(bitmap->Row(0), memory.data() + 16);
  EXPECT_EQ(bitmap->Row(2), memory.data());
  EXPECT_EQ(bitmap->Bits().data(), memory.data());
  EXPECT_EQ(bitmap->Bits().size(), 24u);
  EXPECT_EQ(bitmap->PixelAt(1, 0), 0x161514u);  // bytes 19 to 21 hold 20, 21, 22

  // A raster operation writes the caller's pixels and leaves the padding.
  FillRect(context, *bitmap, Rect{0, 0, 2, 3}, 0x0000FF);  // red
  std::vector<uint8_t> expected = Numbered(24);
  for (std::size_t row = 0; row < 3; ++row) {
    for (std::size_t byte = 0; byte < 6; ++byte) expected[row * 8 + byte] = byte % 3 == 2 ? 0xFF : 0;
  }
  EXPECT_EQ(memory, expected);
}

// The same memory with its rows top-down and red first: row y starts at
// y * 8, a fill writes red in the first byte, and a copy keeps the pixels
// and their channel order in storage of its own with the rows bottom-up.
TEST(BorrowedBitmapTest, TopDownRedFirstMemoryIsAddressedAsItLies) {
  RasterContext context;
  std::vector<uint8_t> memory = Numbered(24);
  std::optional<Bitmap> bitmap =
      Bitmap::Borrow(memory, 2, 3, PixelFormat::Bits24, 8, MemoryRows::TopDown, ChannelOrder::RedFirst);
  ASSERT_TRUE(bitmap);
  EXPECT_FALSE(bitmap->BottomUp());
  EXPECT_EQ(bitmap->Row(0), memory.data());
  EXPECT_EQ(bitmap->Row(2), memory.data() + 16);
  EXPECT_EQ(bitmap->RowStep(), 8);

  const Bitmap copy = *bitmap;
  EXPECT_TRUE(copy.BottomUp());
  EXPECT_EQ(copy.Channels(), ChannelOrder::RedFirst);
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t x = 0; x < 2; ++x) EXPECT_EQ(copy.PixelAt(x, y), bitmap->PixelAt(x, y)) << x << ", " << y;
  }

  FillRect(context, *bitmap, Rect{0, 1, 2, 2}, 0x00332211);  // red 0x11, green 0x22, blue 0x33
  std::vector<uint8_t> expected = Numbered(24);
  for (std::size_t byte = 0; byte < 6; ++byte) expected[8 + byte] = byte % 3 == 0 ? 0x11 : byte % 3 == 1 ? 0x22 : 0x33;
  EXPECT_EQ(memory, expected);
}

TEST(BorrowedBitmapTest, ThirtyTwoBitPixelsAreTheMemoryInStorageOrder) {
  std::vector<uint8_t> memory(3 * 2 * 4, 0);
  std::optional<Bitmap> bitmap = Bitmap::Borrow(memory, 3, 2, PixelFormat::Bits32, 12);
  ASSERT_TRUE(bitmap);
  ASSERT_EQ(bitmap->Pixels32().size(), 6u);
  EXPECT_EQ(static_cast<void*>(bitmap->Pixels32().data()), static_cast<void*>(memory.data()));
  bitmap->SetPixelAt(0, 1, 0x44332211);  // the bottom row comes first
  EXPECT_EQ(memory[0], 0x11);
  EXPECT_EQ(memory[3], 0x44);
}

TEST(BorrowedBitmapTest, MemoryThatDoesNotFitIsRefused) {
  std::vector<uint8_t> memory(24);
  struct Case {
    const char* what;
    std::size_t size;
    int32_t width, height;
    PixelFormat format;
    std::size_t stride;
  };
  const Case cases[] = {
      {"one byte short", 23, 2, 3, PixelFormat::Bits24, 8},
      {"stride below a row", 24, 3, 2, PixelFormat::Bits24, 8},
      {"32-bit rows with gaps", 24, 2, 2, PixelFormat::Bits32, 12},
      {"no width", 24, 0, 3, PixelFormat::Bits24, 8},
      {"negative height", 24, 2, -3, PixelFormat::Bits24, 8},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Bitmap::Borrow(std::span(memory.data(), c.size), c.width, c.height, c.format, c.stride)) << c.what;
  }
  EXPECT_FALSE(Bitmap::Borrow({}, 1, 1, PixelFormat::Bits24, 4));
}

// Reshaping or copying never writes or frees the caller's memory: the
// bitmap takes storage of its own, with the content converted.
TEST(BorrowedBitmapTest, ReshapeAndCopyTakeStorageOfTheirOwn) {
  std::vector<uint8_t> memory = Numbered(24);
  const std::vector<uint8_t> before = memory;
  std::optional<Bitmap> bitmap = Bitmap::Borrow(memory, 2, 3, PixelFormat::Bits24, 8);
  ASSERT_TRUE(bitmap);
  const Bitmap original = *bitmap;
  EXPECT_FALSE(original.Borrowed());
  EXPECT_TRUE(testing::BitmapsEqual(*bitmap, original));

  bitmap->SetFormat(PixelFormat::Bits32);
  EXPECT_FALSE(bitmap->Borrowed());
  bitmap->SetPixelAt(0, 0, 0);
  EXPECT_EQ(memory, before);
  EXPECT_EQ(bitmap->PixelAt(1, 2), original.PixelAt(1, 2));

  std::optional<Bitmap> again = Bitmap::Borrow(memory, 2, 3, PixelFormat::Bits24, 8);
  Bitmap moved = std::move(*again);
  EXPECT_TRUE(moved.Borrowed());
  EXPECT_EQ(moved.Row(2), memory.data());
}

}  // namespace
}  // namespace orvanta
