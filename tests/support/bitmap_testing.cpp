// SPDX-License-Identifier: MIT
#include "tests/support/bitmap_testing.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <mutex>
#include <sstream>

#include "platform/codec.h"

namespace orvanta::testing {
namespace {

// A cheap integer hash keeps neighbouring pixels far apart in value.
uint32_t Hash(int32_t x, int32_t y, uint32_t salt) {
  // The casts to unsigned make negative coordinates and overflowing products wrap modulo 2^32
  // instead of being undefined. With x, y and salt all 0 the result is 0.
  uint32_t h = static_cast<uint32_t>(x) * 0x9E3779B1u ^ static_cast<uint32_t>(y) * 0x85EBCA77u ^ salt * 0xC2B2AE3Du;
  // A product carries bits only upwards, so the shifts bring the high bits back down into the low
  // bytes. Each step is reversible, so at one y and salt no two x share a 32-bit hash; cut to 24
  // bits they may.
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h;
}

uint32_t InFormat(uint32_t pixel, PixelFormat format) {
  // Outside Bits32 the top byte is cleared: 0xAB123456 becomes 0x00123456.
  return format == PixelFormat::Bits32 ? pixel : (pixel & 0x00FFFFFFu);
}

// At most this many failures of one test write pictures: a sweep that fails
// everywhere should not fill the disk.
constexpr int kMostPictureSetsPerTest = 3;

// The pictures go where the failing test runs, named after the test.
std::string FailureStem() {
  // Null when no test is running, for instance in code run before the first test.
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = test == nullptr ? "outside-a-test" : std::string(test->test_suite_name()) + "." + test->name();
  // Parameterized tests have slashes in their names, which would read as folders that do not
  // exist: "Sizes/Copy.Works/3" becomes "Sizes_Copy.Works_3". The lambda takes unsigned char
  // because isalnum is undefined for negative values.
  std::replace_if(
      name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) == 0 && c != '.'; }, '_');
  // The counts last as long as the process, and the mutex guards them against comparisons failing
  // on several threads at once.
  static std::mutex mutex;
  static std::map<std::string, int> failures;
  const std::lock_guard lock(mutex);
  const int index = ++failures[name];
  // The fourth failure under one name gets an empty stem, which tells WriteFailurePictures to
  // write nothing.
  if (index > kMostPictureSetsPerTest) return {};
  return name + "-" + std::to_string(index);
}

// Matching pixels as a dim grey of the expected one, differing ones magenta.
Bitmap DifferencePicture(const Bitmap& expected, const Bitmap& actual) {
  // Sized by the expected bitmap alone, so both must have the same shape; BitmapsEqual has checked
  // that before it gets here.
  Bitmap difference(expected.Width(), expected.Height(), PixelFormat::Bits24);
  for (int32_t y = 0; y < expected.Height(); ++y) {
    for (int32_t x = 0; x < expected.Width(); ++x) {
      const uint32_t pixel = expected.PixelAt(x, y);
      // The whole value is compared, so at 32 bits a pixel that differs only in its fourth byte
      // turns magenta too.
      if (pixel != actual.PixelAt(x, y)) {
        difference.SetPixelAt(x, y, 0x00FF00FFu);
        continue;
      }
      // Dividing the sum by 12 gives a quarter of the average: white is 765 / 12 = 63, so no
      // matching pixel is brighter than 0x3F3F3F.
      const uint32_t grey = ((pixel & 0xFF) + (pixel >> 8 & 0xFF) + (pixel >> 16 & 0xFF)) / 12;
      difference.SetPixelAt(x, y, grey | grey << 8 | grey << 16);
    }
  }
  return difference;
}

// Writes the three pictures and says where they are, or why they are not.
std::string WriteFailurePictures(const Bitmap& expected, const Bitmap& actual) {
  const std::string stem = FailureStem();
  if (stem.empty()) return "";
  const std::filesystem::path folder = std::filesystem::absolute("image-failures");
  // With an error code the call reports failure without throwing, and a folder that already exists
  // is no error.
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return "; could not make " + folder.string() + ": " + error.message();
  std::ostringstream paths;
  const std::pair<const char*, Bitmap> pictures[] = {
      {"expected", expected}, {"actual", actual}, {"difference", DifferencePicture(expected, actual)}};
  for (const auto& [role, picture] : pictures) {
    const std::string path = (folder / (stem + "-" + role + ".png")).string();
    // A picture that cannot be written puts its reason in the message, and the remaining ones are
    // still tried.
    const std::optional<std::string> failure = EncodePngFile(picture, path);
    paths << "\n  " << role << ": " << (failure ? "not written: " + *failure : path);
  }
  return paths.str();
}

}  // namespace

uint32_t PatternPixel(int32_t x, int32_t y, PixelFormat format, uint32_t salt) {
  const uint32_t h = Hash(x, y, salt);
  // Two more bits per byte from a second hash: 00 keeps the byte, 01 keeps
  // it too, 10 makes it 0 and 11 makes it 255.
  const uint32_t choice = Hash(y, x, ~salt);
  uint32_t pixel = 0;
  // With h 0x11223344 and the low byte of choice 0xE4, the picks from byte 0 up are 0, 1, 2 and 3,
  // which gives 0xFF003344, or 0x00003344 at 24 bits.
  for (int byte = 0; byte < 4; ++byte) {
    const uint32_t value = h >> (8 * byte) & 0xFF;
    const uint32_t pick = choice >> (2 * byte) & 3;
    const uint32_t biased = pick < 2 ? value : (pick == 2 ? 0x00u : 0xFFu);
    pixel |= biased << (8 * byte);
  }
  return InFormat(pixel, format);
}

Bitmap PatternBitmap(int32_t width, int32_t height, PixelFormat format, uint32_t salt) {
  // A test can work out any pixel of this bitmap again by calling PatternPixel with the same
  // format and salt.
  return BitmapFrom(width, height, format, [&](int32_t x, int32_t y) { return PatternPixel(x, y, format, salt); });
}

Bitmap ChecksumPatternBitmap(int32_t width, int32_t height, PixelFormat format, uint32_t salt) {
  // Hash is shared with PatternPixel, so altering its constants or shifts for the other pattern
  // changes these pixels as well.
  return BitmapFrom(width, height, format, [&](int32_t x, int32_t y) { return InFormat(Hash(x, y, salt), format); });
}

Bitmap BitmapFrom(int32_t width, int32_t height, PixelFormat format,
                  const std::function<uint32_t(int32_t x, int32_t y)>& expected) {
  Bitmap bitmap(width, height, format);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) bitmap.SetPixelAt(x, y, expected(x, y));
  }
  return bitmap;
}

::testing::AssertionResult BitmapsEqual(const Bitmap& expected, const Bitmap& actual) {
  // The shape comes first because the loops below read both bitmaps by the expected one's size.
  if (expected.Width() != actual.Width() || expected.Height() != actual.Height() ||
      expected.Format() != actual.Format()) {
    return ::testing::AssertionFailure() << "bitmaps differ in shape: expected " << expected.Width() << "x"
                                         << expected.Height() << "@" << static_cast<int>(expected.Format())
                                         << ", actual " << actual.Width() << "x" << actual.Height() << "@"
                                         << static_cast<int>(actual.Format());
  }
  int64_t differing = 0;
  std::ostringstream first;
  for (int32_t y = 0; y < expected.Height(); ++y) {
    for (int32_t x = 0; x < expected.Width(); ++x) {
      const uint32_t e = expected.PixelAt(x, y);
      const uint32_t a = actual.PixelAt(x, y);
      // The count goes up only for a differing pixel, and only the first one sees 0, so the text
      // keeps the topmost, then leftmost difference.
      if (e != a && differing++ == 0) {
        // The stream stays in hex until told otherwise; without std::dec, x = 16 would print as
        // 10.
        first << std::hex << "first at (" << std::dec << x << ", " << y << "): expected 0x" << std::hex << e
              << ", actual 0x" << a;
      }
    }
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differing << " pixels differ; " << first.str()
                                       << WriteFailurePictures(expected, actual);
}

bool SamePixels(const Bitmap& one, const Bitmap& other) {
  if (one.Width() != other.Width() || one.Height() != other.Height() || one.Format() != other.Format()) return false;
  for (int32_t y = 0; y < one.Height(); ++y) {
    for (int32_t x = 0; x < one.Width(); ++x) {
      // Returns without going through FailureStem, so an expected difference uses up none of the
      // test's picture sets.
      if (one.PixelAt(x, y) != other.PixelAt(x, y)) return false;
    }
  }
  return true;
}

}  // namespace orvanta::testing
