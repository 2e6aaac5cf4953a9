// SPDX-License-Identifier: MIT
#include "platform/bitmap.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/stretch_mapping.h"
#include "tests/support/bitmap_testing.h"

namespace orvanta {
namespace {

using testing::BitmapFrom;
using testing::BitmapsEqual;
using testing::PatternBitmap;
using testing::PatternPixel;

// Checks how Bitmap stores pixels: row order and padding, byte order, resizing, format conversion,
// and the handle that goes with one particular storage. Most content tests start from
// PatternBitmap, whose pixels PatternPixel predicts, change it, and compare the result with a
// picture BitmapFrom builds pixel by pixel. Handles are compared before and after a change, across
// copies and moves, and across threads. The death test at the end runs its checks only in builds
// that keep assertions.
constexpr PixelFormat kFormats[] = {PixelFormat::Bits24, PixelFormat::Bits32};

// The stride is the row's byte count rounded up to a multiple of 4: 5 pixels at 24 bits need 15
// bytes and get 16, while 4 pixels need 12 and get no padding. At 32 bits a row is already a
// multiple of 4.
TEST(Bitmap, NewBitmapIsBlackWithBottomUpRowsPaddedToFourBytes) {
  struct Case {
    int32_t width;
    PixelFormat format;
    std::size_t stride;
  };
  const Case cases[] = {
      {1, PixelFormat::Bits24, 4},  {2, PixelFormat::Bits24, 8},  {3, PixelFormat::Bits24, 12},
      {4, PixelFormat::Bits24, 12}, {5, PixelFormat::Bits24, 16}, {1, PixelFormat::Bits32, 4},
      {3, PixelFormat::Bits32, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.width) + " pixels at " +
                 ::testing::PrintToString(static_cast<int>(c.format)));
    const Bitmap bitmap(c.width, 3, c.format);
    EXPECT_EQ(bitmap.Stride(), c.stride);
    // Stops on a wrong size, since the row addresses below are offsets into a buffer of exactly
    // three strides.
    ASSERT_EQ(bitmap.Bits().size(), 3 * c.stride);
    EXPECT_TRUE(std::all_of(bitmap.Bits().begin(), bitmap.Bits().end(), [](uint8_t byte) { return byte == 0; }));
    // The bottom row has the lowest address.
    EXPECT_EQ(bitmap.Row(2), bitmap.Bits().data());
    EXPECT_EQ(bitmap.Row(0), bitmap.Bits().data() + 2 * c.stride);
  }
}

// Writes through the pixel value and reads raw bytes, so the value's lowest byte must land at the
// lowest address. Column 1 starts 4 bytes into its row.
TEST(Bitmap, PixelBytesAreBlueGreenRedFourthInBottomUpStorageOrder) {
  Bitmap bitmap(3, 2, PixelFormat::Bits32);
  bitmap.SetPixelAt(1, 0, 0x44332211u);
  const uint8_t* pixel = bitmap.Row(0) + 4;
  EXPECT_EQ(pixel[0], 0x11);
  EXPECT_EQ(pixel[1], 0x22);
  EXPECT_EQ(pixel[2], 0x33);
  EXPECT_EQ(pixel[3], 0x44);

  // The k-th pixel of storage order is column k % W of row H - 1 - k / W.
  const Bitmap pattern = PatternBitmap(3, 2, PixelFormat::Bits32, 7);
  const std::span<const uint32_t> pixels = pattern.Pixels32();
  ASSERT_EQ(pixels.size(), 6u);
  // With W = 3 and H = 2, k = 4 is column 1 of row 1 - 4 / 3 = 0, the middle pixel of the top row.
  for (int32_t k = 0; k < 6; ++k) {
    EXPECT_EQ(pixels[static_cast<std::size_t>(k)], PatternPixel(k % 3, 1 - k / 3, PixelFormat::Bits32, 7)) << k;
  }
  EXPECT_TRUE(Bitmap(3, 2, PixelFormat::Bits24).Pixels32().empty());
}

TEST(Bitmap, PixelAccessOutsideTheBitmapIsIgnored) {
  Bitmap bitmap = PatternBitmap(2, 2, PixelFormat::Bits32, 1);
  const Bitmap before = bitmap;
  // Each pair lies one step past a different edge. With 8-byte rows stored bottom-up, an unchecked
  // (-1, 0) would land on offset 8 - 4 = 4, which is pixel (1, 1); that is why the whole bitmap is
  // compared with its earlier copy as well.
  for (const auto& [x, y] : {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 2}}) {
    bitmap.SetPixelAt(x, y, 0xFFFFFFFFu);
    EXPECT_EQ(bitmap.PixelAt(x, y), 0u);
  }
  EXPECT_TRUE(BitmapsEqual(before, bitmap));
}

// Pixels have to be carried over by coordinate, not by address. From 4 x 3 to 5 x 2 at 24 bits,
// the top row moves from offset 2 * 12 = 24 to offset 1 * 16 = 16.
TEST(Bitmap, SizeChangeKeepsTopLeftPartAndBlackensNewPixels) {
  struct Case {
    int32_t width, height;
  };
  // From 4 x 3: grow, shrink and mix, with odd and even sizes.
  const Case sizes[] = {{4, 3}, {7, 5}, {2, 1}, {5, 2}, {3, 6}, {1, 1}, {0, 3}, {4, 0}};
  for (PixelFormat format : kFormats) {
    for (const Case& size : sizes) {
      SCOPED_TRACE(::testing::PrintToString(size.width) + " x " + ::testing::PrintToString(size.height));
      Bitmap bitmap = PatternBitmap(4, 3, format, 3);
      bitmap.SetSize(size.width, size.height);
      EXPECT_EQ(bitmap.Format(), format);
      EXPECT_TRUE(BitmapsEqual(
          BitmapFrom(size.width, size.height, format,
                     [&](int32_t x, int32_t y) { return x < 4 && y < 3 ? PatternPixel(x, y, format, 3) : 0u; }),
          bitmap));
    }
  }
}

TEST(Bitmap, SetWidthAndSetHeightChangeOneSideAndNegativeSizesCountAsZero) {
  Bitmap bitmap = PatternBitmap(3, 2, PixelFormat::Bits24, 5);
  // The setters run in turn, 3 x 2 to 5 x 2 to 5 x 1, so the top row survives with columns 3 and 4
  // black.
  bitmap.SetWidth(5);
  bitmap.SetHeight(1);
  EXPECT_TRUE(BitmapsEqual(
      BitmapFrom(5, 1, PixelFormat::Bits24,
                 [](int32_t x, int32_t y) { return x < 3 ? PatternPixel(x, y, PixelFormat::Bits24, 5) : 0u; }),
      bitmap));
  // Only the negative side becomes 0; the height stays 2 although no pixel bytes remain.
  bitmap.SetSize(-4, 2);
  EXPECT_EQ(bitmap.Width(), 0);
  EXPECT_EQ(bitmap.Height(), 2);
  EXPECT_TRUE(bitmap.Bits().empty());
  EXPECT_EQ(Bitmap(-1, -1).Width(), 0);
}

TEST(Bitmap, FormatChangeConvertsTheContent) {
  // 24 -> 32 gives a fourth byte of 0; 32 -> 24 drops it.
  Bitmap widened = PatternBitmap(3, 3, PixelFormat::Bits24, 9);
  widened.SetFormat(PixelFormat::Bits32);
  EXPECT_TRUE(BitmapsEqual(PatternBitmap(3, 3, PixelFormat::Bits24, 9), [&] {
    // Converts a copy, because the checks below still need widened at 32 bits.
    Bitmap narrowed = widened;
    narrowed.SetFormat(PixelFormat::Bits24);
    return narrowed;
  }()));
  EXPECT_EQ(widened.Stride(), 12u);
  EXPECT_TRUE(BitmapsEqual(BitmapFrom(3, 3, PixelFormat::Bits32,
                                      [](int32_t x, int32_t y) { return PatternPixel(x, y, PixelFormat::Bits24, 9); }),
                           widened));

  Bitmap narrowed = PatternBitmap(5, 2, PixelFormat::Bits32, 4);
  narrowed.SetFormat(PixelFormat::Bits24);
  // 5 pixels shrink from 20 bytes to 15, padded to 16, so the rows move as well as the pixels.
  EXPECT_EQ(narrowed.Stride(), 16u);
  EXPECT_TRUE(BitmapsEqual(
      BitmapFrom(5, 2, PixelFormat::Bits24,
                 [](int32_t x, int32_t y) { return PatternPixel(x, y, PixelFormat::Bits32, 4) & 0x00FFFFFFu; }),
      narrowed));
}

// A setter given the current value must keep the handle, so a holder of the handle can take an
// unchanged number to mean unchanged storage, though not unchanged pixels: a pixel write keeps it
// too. The "same format" case relies on 24 bits being the default format.
TEST(Bitmap, HandleIsFreshExactlyWhenThePixelStorageIsCreatedAnew) {
  struct Case {
    const char* name;
    std::function<void(Bitmap&)> change;
    bool fresh;
  };
  // Declared before the cases because the copy assignment lambda refers to it.
  const Bitmap other(2, 2);
  const Case cases[] = {
      {"size change", [](Bitmap& b) { b.SetSize(4, 2); }, true},
      {"width change", [](Bitmap& b) { b.SetWidth(1); }, true},
      {"height change", [](Bitmap& b) { b.SetHeight(5); }, true},
      {"format change", [](Bitmap& b) { b.SetFormat(PixelFormat::Bits32); }, true},
      {"copy assignment", [&](Bitmap& b) { b = other; }, true},
      {"same size", [](Bitmap& b) { b.SetSize(3, 2); }, false},
      {"same format", [](Bitmap& b) { b.SetFormat(PixelFormat::Bits24); }, false},
      {"pixel write", [](Bitmap& b) { b.SetPixelAt(0, 0, 1); }, false},
  };
  for (const Case& c : cases) {
    Bitmap bitmap(3, 2);
    const uint32_t before = bitmap.Handle();
    c.change(bitmap);
    EXPECT_EQ(bitmap.Handle() != before, c.fresh) << c.name;
    // Copy assignment must not take over the source's handle along with its pixels.
    EXPECT_NE(bitmap.Handle(), other.Handle()) << c.name;
  }
}

TEST(Bitmap, HandlesComeFromOneSequenceWithBothParities) {
  // Six default bitmaps, one 2 x 2 and a copy of it make eight, so empty bitmaps and copies have
  // to draw handles of their own too.
  std::vector<Bitmap> bitmaps(6);
  bitmaps.emplace_back(2, 2);
  bitmaps.push_back(bitmaps.back());
  std::set<uint32_t> handles;
  int odd = 0;
  for (const Bitmap& bitmap : bitmaps) {
    handles.insert(bitmap.Handle());
    odd += static_cast<int>(bitmap.Handle() & 1);
  }
  EXPECT_EQ(handles.size(), bitmaps.size());
  EXPECT_GT(odd, 0);
  EXPECT_LT(odd, static_cast<int>(bitmaps.size()));
}

TEST(Bitmap, HandlesStayUniqueWhenThreadsCreateBitmapsAtOnce) {
  constexpr int kThreads = 4;
  constexpr int kPerThread = 500;
  // Sized before the threads start and not resized afterwards, so each thread can append to its
  // own inner list without a lock.
  std::vector<std::vector<uint32_t>> handles(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&handles, t] {
      // The bitmap is destroyed at the end of the statement, so the count of 2000 also shows that
      // a handle is not reused once its bitmap is gone.
      for (int i = 0; i < kPerThread; ++i) handles[static_cast<std::size_t>(t)].push_back(Bitmap(1, 1).Handle());
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::set<uint32_t> all;
  for (const std::vector<uint32_t>& list : handles) all.insert(list.begin(), list.end());
  EXPECT_EQ(all.size(), static_cast<std::size_t>(kThreads * kPerThread));
}

TEST(Bitmap, CopyTakesThePixelsButNotTheHandleAndMoveTakesBoth) {
  Bitmap original = PatternBitmap(3, 2, PixelFormat::Bits32, 2);

  const Bitmap copy = original;
  EXPECT_TRUE(BitmapsEqual(original, copy));
  EXPECT_NE(copy.Handle(), original.Handle());

  Bitmap assigned(1, 1);
  assigned = original;
  EXPECT_TRUE(BitmapsEqual(original, assigned));
  EXPECT_NE(assigned.Handle(), original.Handle());

  // Read before the move, which leaves original empty; the pixels are then compared with copy for
  // the same reason.
  const uint32_t handle = original.Handle();
  const Bitmap moved = std::move(original);
  EXPECT_TRUE(BitmapsEqual(copy, moved));
  EXPECT_EQ(moved.Handle(), handle);
  EXPECT_EQ(original.Width(), 0);  // a moved-from bitmap is left empty
  EXPECT_TRUE(original.Bits().empty());
}

// Debug builds stop a row index outside the bitmap, and a stretch's line map
// asked for a line it does not cover, where the index is made.
TEST(BitmapDeathTest, DebugBuildsStopAnIndexOutsideTheBitmapOrTheLineMap) {
#if defined(NDEBUG)
  GTEST_SKIP() << "the assertions are compiled out of this build";
#else
  // This style starts the test program afresh for each death check instead of only forking, which
  // matters in a program that has run threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Bitmap bitmap(4, 3, PixelFormat::Bits32);
  // The rows are 0 to 2, so 3 and -1 are the nearest indices outside. The text is matched against
  // what the dying process prints, so a crash for another reason does not pass.
  EXPECT_DEATH(static_cast<void>(bitmap.Row(3)), "row inside the bitmap");
  EXPECT_DEATH(static_cast<void>(bitmap.Row(-1)), "row inside the bitmap");
  const raster::AxisMap map = raster::MapAxis(0, 4, 0, 2, 4, 2);
  EXPECT_DEATH(static_cast<void>(map.SourceLine(4)), "destination line the map covers");
#endif
}

}  // namespace
}  // namespace orvanta
