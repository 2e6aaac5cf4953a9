// SPDX-License-Identifier: MIT
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/logic/array_reader.h"
#include "app/logic/bitmap_holder.h"
#include "app/logic/image_file_loader.h"
#include "app/logic/string_list.h"
#include "app/logic/wrapping_counter.h"
#include "logic_probe.h"
#include "photo_folder.h"
#include "platform/codec.h"
#include "tests/support/bitmap_testing.h"

namespace orvanta::bench {
namespace {

using orvanta::testing::BitmapsEqual;
using testing::GateOpen;
using testing::PhotoFolder;
using testing::Probe;

// Follows a photo path from the list that names it to the bitmap that ends up held. A counter
// supplies an index, the reader fires the list line at that index, the loader decodes the file
// that line names, and the holder copies the result. Some tests drive one element alone; the photo
// source tests use the whole chain. Tests that use relative Photos paths create a PhotoFolder
// first, and those that send events create a GateOpen before the first event.
Bitmap Decoded(const std::string& path) {
  DecodeResult result = DecodeImageFile(path);
  // EXPECT rather than ASSERT, because ASSERT can only be used in a function returning void. After
  // a failure the caller carries on with an empty bitmap.
  EXPECT_EQ(result.status, DecodeStatus::Ok) << result.message;
  return result.bitmap.value_or(Bitmap());
}

TEST(StringListTest, SplitsAtCarriageReturnLineFeedOnly) {
  // Splits into "a", "b\nc", "" and "d": the lone line feed stays inside its line, and the doubled
  // separator makes an empty line that still counts.
  StringList list("a\r\nb\nc\r\n\r\nd");
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(dataflow::Value(list.Get(1)).ReadText(), "b\nc");
  EXPECT_EQ(dataflow::Value(list.Get(2)).ReadText(), "");
  EXPECT_TRUE(dataflow::Value(list.Get(4)).IsEmpty());
  EXPECT_TRUE(dataflow::Value(list.Get(-1)).IsEmpty());
}

TEST(ArrayReaderTest, FiresTheLineAtThePulledIndexOrNothing) {
  GateOpen gate;
  StringList list("zero\r\none");
  Probe index, target;
  ArrayReader reader;
  reader.points.list.Connect(list, StringList::list);
  reader.points.index.Connect(index, 0);
  reader.readEvent.Connect(target, 0);
  // With two lines, 1 and 0 are the valid positions; 2 and -1 must fire nothing, so exactly two
  // calls are recorded, in this order.
  for (int32_t position : {1, 2, -1, 0}) {
    index.answer = position;
    dataflow::Value ignored("ignored");
    reader.Input(ArrayReader::read, ignored, 0);
  }
  EXPECT_EQ(target.calls, (std::vector<std::string>{"0:one@0", "0:zero@0"}));

  ArrayReader without_list;
  without_list.readEvent.Connect(target, 0);
  dataflow::Value none;
  without_list.Input(ArrayReader::read, none, 0);
  // The target is shared with the first reader, so a count still at 2 means the unconnected reader
  // fired nothing.
  EXPECT_EQ(target.calls.size(), 2u);
}

// The photo elements wired as the test bench wires them.
struct PhotoChain {
  // The reader pulls its list and index when it is told to read; from there the line and then the
  // bitmap are pushed onward.
  PhotoChain() {
    reader.points.list.Connect(list, StringList::list);
    reader.points.index.Connect(counter, WrappingCounter::value);
    reader.readEvent.Connect(loader, ImageFileLoader::load);
    loader.loaded.Connect(holder, BitmapHolder::takeCopy);
  }
  // Advances before reading, so the order of the two inputs decides which photo is loaded.
  void Next() {
    dataflow::Value none;
    counter.Input(WrappingCounter::next, none, 0);
    reader.Input(ArrayReader::read, none, 0);
  }

  StringList list{".\\Photos\\a.jpg\r\n.\\Photos\\b.jpg\r\n.\\Photos\\c.jpg\r\n.\\Photos\\d.jpg\r\n.\\Photos\\e.jpg"};
  WrappingCounter counter{{0, 4, 1, -1}};
  ArrayReader reader;
  ImageFileLoader loader;
  BitmapHolder holder;
};

TEST(PhotoSourceTest, MissingFolderNamedAndUndecodableFilesFallBack) {
  PhotoFolder folder;
  folder.CopyBundled("a.jpg", "a.jpg");
  // b is missing, c is a folder, d is no picture, e is a photo again.
  folder.MakeFolder("c.jpg");
  folder.WriteText("d.jpg", "not a picture");
  folder.CopyBundled("e.jpg", "e.jpg");
  // The expected pictures are decoded directly, without going through the chain under test.
  const Bitmap a = Decoded("Photos/a.jpg");
  const Bitmap e = Decoded("Photos/e.jpg");

  GateOpen gate;
  PhotoChain chain;
  // Taken before any load, so the check in each step shows that loads change the held bitmap in
  // place and a pointer to it stays good.
  Bitmap* const held = &chain.holder.Held();
  struct Step {
    const char* what;
    const Bitmap* expected;  // nullptr: empty
  };
  // The order matters: b and c can only show that a photo is kept while a is held, and e shows
  // that loading recovers after d has emptied the picture.
  const std::vector<Step> steps = {
      {"a loads", &a}, {"b missing keeps a", &a}, {"c is a folder, keeps a", &a}, {"d undecodable empties", nullptr},
      {"e loads", &e},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    chain.Next();
    const Bitmap empty;
    EXPECT_TRUE(BitmapsEqual(step.expected != nullptr ? *step.expected : empty, chain.holder.Held()));
    EXPECT_EQ(&chain.holder.Held(), held);  // always the same object
  }
}

TEST(PhotoSourceTest, NothingLoadedYetGivesAnEmptyPictureAndEachLoadDecodesAfresh) {
  PhotoFolder folder;
  GateOpen gate;
  PhotoChain chain;
  chain.Next();  // a is missing and nothing was loaded before
  EXPECT_EQ(chain.holder.Held().Width(), 0);
  EXPECT_EQ(chain.holder.Held().Height(), 0);

  // The same path twice, with the file replaced in between.
  for (const char* bundled : {"a.jpg", "m.jpg"}) {
    // Replaces the file under an unchanged name. A loader that remembered pictures by path would
    // still show a.jpg on the second pass.
    folder.CopyBundled(bundled, "a.jpg");
    dataflow::Value path(".\\Photos\\a.jpg");
    // Goes straight to the loader, since Next() would move on to another path.
    chain.loader.Input(ImageFileLoader::load, path, 0);
    EXPECT_TRUE(BitmapsEqual(Decoded(PhotoFolder::BundledPhoto(bundled)), chain.holder.Held()));
  }
}

TEST(BitmapHolderTest, CopiesOnlyBitmapsIntoItsOwnObject) {
  GateOpen gate;
  BitmapHolder holder;
  Bitmap source = orvanta::testing::PatternBitmap(3, 2, PixelFormat::Bits32, 7);
  dataflow::Value bitmap(&source);
  holder.Input(BitmapHolder::takeCopy, bitmap, 0);
  source.SetPixelAt(0, 0, 0);  // a copy, not a reference
  // The pattern is built anew because source has just been altered.
  EXPECT_TRUE(BitmapsEqual(orvanta::testing::PatternBitmap(3, 2, PixelFormat::Bits32, 7), holder.Held()));
  dataflow::Value text("Photos/a.jpg");
  // A value that holds no bitmap leaves the earlier copy in place, so the width stays 3.
  holder.Input(BitmapHolder::takeCopy, text, 0);
  EXPECT_EQ(holder.Held().Width(), 3);

  dataflow::PullPoint point;
  point.Connect(holder, BitmapHolder::bitmap);
  EXPECT_EQ(point.Pull().ReadBitmap(), &holder.Held());
}

TEST(ImageFileLoaderTest, BackslashesBecomeFolderSeparators) {
  EXPECT_EQ(LocalPath(".\\Photos\\a.jpg"), "./Photos/a.jpg");
}

// A working folder without Photos/ at all reads the photos installed with
// the program; one with Photos/ reads its own, even a photo it lacks.
TEST(ImageFileLoaderTest, WithoutAPhotosFolderTheInstalledPhotosAreRead) {
  PhotoFolder folder;
  const std::filesystem::path installed = "/opt/orvanta/share/orvanta";
  // No a.jpg was copied in, yet the local path is kept: the Photos folder decides, not the photo.
  EXPECT_EQ(PhotoPath("./Photos/a.jpg", installed), "./Photos/a.jpg");
  std::filesystem::remove_all("Photos");
  EXPECT_EQ(PhotoPath("./Photos/a.jpg", installed), "/opt/orvanta/share/orvanta/Photos/a.jpg");
  // With no installed folder to fall back on, the path comes back unchanged.
  EXPECT_EQ(PhotoPath("./Photos/a.jpg", std::nullopt), "./Photos/a.jpg");
}

}  // namespace
}  // namespace orvanta::bench
