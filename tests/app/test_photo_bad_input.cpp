// SPDX-License-Identifier: MIT
// The photo source given every kind of bad or unusual picture file after a
// good photo: a path that names no file keeps that photo, a file that cannot
// be decoded leaves an empty picture, a good one replaces it. No load asks
// for more memory than a small picture takes, whatever its header claims.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include <gtest/gtest.h>

#include "app/logic/bitmap_holder.h"
#include "app/logic/image_file_loader.h"
#include "logic_probe.h"
#include "photo_folder.h"
#include "platform/codec.h"
#include "tests/support/picture_table.h"
#include "tests/support/bitmap_testing.h"

namespace {

// The largest single request to operator new since it was last reset, plain
// or aligned as pixel storage asks. This shows whether a picture's pixels
// were ever asked for.
std::atomic<std::size_t> largest_request{0};

void* Allocate(std::size_t size, std::size_t alignment) {
  std::size_t seen = largest_request.load();
  while (size > seen && !largest_request.compare_exchange_weak(seen, size)) {
  }
  // aligned_alloc wants a whole number of alignments.
  const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
  if (void* memory = std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded)) return memory;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size, alignof(std::max_align_t)); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  return Allocate(size, static_cast<std::size_t>(alignment));
}
// The replacements pair aligned_alloc with free on purpose, which the
// compiler cannot tell from a mismatch once it has inlined both.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpragmas"
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
#pragma GCC diagnostic pop

namespace orvanta::bench {
namespace {

using orvanta::testing::BitmapsEqual;
using orvanta::testing::PictureOutcome;
using testing::GateOpen;
using testing::PhotoFolder;

// Far below the 10 GB that the 60000 x 60000 header's pixels would take.
constexpr std::size_t kLargestLoadBytes = std::size_t{1} << 20;

void Load(ImageFileLoader& loader, const std::string& name) {
  dataflow::Value path(".\\Photos\\" + name);
  loader.Input(ImageFileLoader::load, path, 0);
}

TEST(PhotoBadInputTest, NoFileKeepsThePhotoUndecodableEmptiesItGoodOnesReplaceIt) {
  PhotoFolder folder;
  folder.CopyBundled("a.jpg", "previous.jpg");
  const auto cases = orvanta::testing::WriteBadPictures(std::filesystem::current_path() / "Photos");
  DecodeResult previous = DecodeImageFile("Photos/previous.jpg");
  ASSERT_EQ(previous.status, DecodeStatus::Ok);

  GateOpen gate;
  ImageFileLoader loader;
  BitmapHolder holder;
  loader.loaded.Connect(holder, BitmapHolder::takeCopy);
  for (const orvanta::testing::PictureCase& c : cases) {
    SCOPED_TRACE(c.what);
    largest_request = 0;
    Load(loader, "previous.jpg");
    // The photo's pixels go through operator new, so the limit below would
    // see a picture's pixel memory.
    ASSERT_GE(largest_request.load(), previous.bitmap->Bits().size());
    largest_request = 0;
    if (c.unreadable) {
      orvanta::testing::ReadWithPermissionsEnforced([&] { Load(loader, c.name); });
    } else {
      Load(loader, c.name);
    }
    EXPECT_LT(largest_request.load(), kLargestLoadBytes);
    switch (c.outcome) {
      case PictureOutcome::NoFile: EXPECT_TRUE(BitmapsEqual(*previous.bitmap, holder.Held())); break;
      case PictureOutcome::Undecodable:
        EXPECT_EQ(holder.Held().Width(), c.shown_damaged ? c.width : 0);
        EXPECT_EQ(holder.Held().Height(), c.shown_damaged ? c.height : 0);
        break;
      case PictureOutcome::Decodes: {
        DecodeResult expected = DecodeImageFile("Photos/" + c.name);
        ASSERT_EQ(expected.status, DecodeStatus::Ok) << expected.message;
        EXPECT_EQ(holder.Held().Width(), c.width);
        EXPECT_EQ(holder.Held().Height(), c.height);
        EXPECT_TRUE(BitmapsEqual(*expected.bitmap, holder.Held()));
        break;
      }
    }
  }
}

}  // namespace
}  // namespace orvanta::bench
