// SPDX-License-Identifier: MIT
// Misuse refusals, the rules of a run, and the C interface.
#include <atomic>
#include <cstddef>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "api/working_bitmap.h"
#include "orvanta/orvanta.h"
#include "orvanta/orvanta.hpp"
#include "tests/api/caller_image.h"
#include "tests/support/bitmap_testing.h"

namespace orvanta {
namespace {

using api::PixelLayout;
using api::RowOrder;
using api::Status;
using testing::CallerImage;

// Builds a caller-side image from a 24-bit test pattern. The same size and salt must give the same
// pixels on each call, because the random-number test compares frames that were drawn over
// separately built displays. A different salt tells picture from display. `padding` adds bytes to
// the end of each row.
CallerImage Pattern(int32_t width, int32_t height, uint32_t salt, PixelLayout layout = PixelLayout::Bgra32,
                    RowOrder rows = RowOrder::TopDown, std::size_t padding = 0) {
  return CallerImage::From(testing::PatternBitmap(width, height, PixelFormat::Bits24, salt), layout, rows, padding);
}

// Wrap gets a claimed size besides the pointer. The vector really holds 100 bytes, so the rows
// that claim 43 or 44 test the arithmetic on the claim, not the allocation.
TEST(LibraryUseTest, WrapRefusesMemoryThatCannotHoldTheImage) {
  std::vector<uint8_t> memory(100);
  struct Case {
    const char* what;
    void* pixels;
    std::size_t size;
    int32_t width, height;
    // A BGRA row takes 4 * 4 = 16 bytes, so 16 * 2 + 16 = 48 do not fit in 44. A BGR row takes 12,
    // so a stride of 11 would make rows overlap. With SIZE_MAX / 2, two strides plus 12 wrap round
    // to 10 in std::size_t, which would seem to fit in 100 bytes; the check must not be fooled by
    // that.
    std::size_t stride;
    PixelLayout layout;
    Status status;
  };
  // 3 rows of 4 BGR pixels with a stride of 16 need 16 * 2 + 12 = 44 bytes.
  const Case cases[] = {
      {"exactly enough", memory.data(), 44, 4, 3, 16, PixelLayout::Bgr24, Status::Ok},
      {"one byte short", memory.data(), 43, 4, 3, 16, PixelLayout::Bgr24, Status::BufferTooSmall},
      {"BGRA rows need more", memory.data(), 44, 4, 3, 16, PixelLayout::Bgra32, Status::BufferTooSmall},
      {"stride below a row", memory.data(), 100, 4, 3, 11, PixelLayout::Bgr24, Status::InvalidArgument},
      {"no pixels", nullptr, 100, 4, 3, 16, PixelLayout::Bgr24, Status::InvalidArgument},
      {"no width", memory.data(), 100, 0, 3, 16, PixelLayout::Bgr24, Status::InvalidArgument},
      {"unknown layout", memory.data(), 100, 4, 3, 16, static_cast<PixelLayout>(7), Status::InvalidArgument},
      {"stride beyond any memory", memory.data(), 100, 4, 3, SIZE_MAX / 2, PixelLayout::Bgr24, Status::BufferTooSmall},
  };
  for (const Case& c : cases) {
    const api::Result<api::Image> image =
        api::Image::Wrap(c.pixels, c.size, c.width, c.height, c.stride, c.layout, RowOrder::TopDown);
    // Failure() is read on successful results too: there it must hold Ok and an empty message,
    // while each refusal must come with some text.
    EXPECT_EQ(image.Failure().status, c.status) << c.what;
    EXPECT_EQ(image.Failure().message.empty(), c.status == Status::Ok) << c.what;
  }
}

TEST(LibraryUseTest, CreateRefusesBadOptionsAndPictures) {
  CallerImage display = Pattern(6, 4, 1), picture = Pattern(6, 4, 2), other_size = Pattern(4, 6, 3);
  struct Case {
    const char* what;
    // `frames` at 0 means that the step decides the number of frames. Any other value takes over,
    // so a step of 0 passes beside 10 frames, while 1 and 10001 frames are refused although the
    // step of 4 is valid.
    int32_t effect, step, frames, easing;
    Status status;
  };
  const Case cases[] = {
      {"effect 0", 0, 4, 0, 0, Status::EffectOutOfRange},
      {"effect past the last", api::EffectCount() + 1, 4, 0, 0, Status::EffectOutOfRange},
      {"effect -1", -1, 4, 0, 0, Status::EffectOutOfRange},
      {"step 0", 1, 0, 0, 0, Status::StepOutOfRange},
      {"step -3 eased", 1, -3, 0, 2, Status::StepOutOfRange},
      {"one frame", 1, 4, 1, 0, Status::FramesOutOfRange},
      {"10001 frames", 1, 4, 10001, 0, Status::FramesOutOfRange},
      {"frames ignore the step", 1, 0, 10, 0, Status::Ok},
      {"unknown easing", 1, 4, 0, 9, Status::InvalidArgument},
  };
  for (const Case& c : cases) {
    api::Options options;
    options.effect = c.effect;
    options.step = c.step;
    options.frames = c.frames;
    // The cast lets a number without an enumerator, 9 in the last row, reach Create, which has to
    // check the value itself.
    options.easing = static_cast<api::Easing>(c.easing);
    const api::Result<api::Transition> run = api::Transition::Create(display.Wrap(), picture.Wrap(), options);
    EXPECT_EQ(run.Failure().status, c.status) << c.what << ": " << run.Failure().message;
  }
  // 6 x 4 and 4 x 6 have the same number of pixels and the same number of bytes, so only a
  // comparison of width and height can tell them apart.
  EXPECT_EQ(api::Transition::Create(display.Wrap(), other_size.Wrap(), {}).Failure().status, Status::SizeMismatch);
  // The Picture's memory inside the Display's.
  const api::Image inside =
      *api::Image::Wrap(display.memory.data() + 4, 4 * 4, 2, 2, 8, PixelLayout::Bgra32, RowOrder::TopDown);
  // Both images are 2 x 2 with a stride of 8 and take 16 bytes. The display covers bytes 0 to 15
  // and the picture bytes 4 to 19, so they share 12 bytes. Drawing into one would change the
  // other, hence the refusal.
  const api::Image small_display =
      *api::Image::Wrap(display.memory.data(), 4 * 4, 2, 2, 8, PixelLayout::Bgra32, RowOrder::TopDown);
  EXPECT_EQ(api::Transition::Create(small_display, inside, {}).Failure().status, Status::InvalidArgument);
}

TEST(LibraryUseTest, EffectsAreListedWithNumberNameFamilyAndFormat) {
  const std::vector<api::EffectDescription> effects = api::ListEffects();
  ASSERT_EQ(effects.size(), static_cast<std::size_t>(api::EffectCount()));
  EXPECT_EQ(effects[0].name, "Expand from right");
  EXPECT_EQ(effects[0].family, "Stretch, slide and reveal");
  EXPECT_EQ(effects[0].bits_per_pixel, 24);
  // The list is indexed from 0 but effects are numbered from 1, so entry 168 is effect 169.
  // DescribeEffect below takes the number, not the index.
  EXPECT_EQ(effects[168].number, 169);
  EXPECT_EQ(effects[168].name, "Dissolve");
  EXPECT_EQ(effects[168].bits_per_pixel, 32);
  EXPECT_EQ(api::DescribeEffect(110)->bits_per_pixel, 32);
  EXPECT_EQ(api::DescribeEffect(176)->name, "Slide out from top");
  EXPECT_EQ(api::DescribeEffect(api::EffectCount() + 1).Failure().status, Status::EffectOutOfRange);
}

// Memory with the effect's pixel size (no gaps at 32 bits) is drawn into
// directly, in either row order and either channel order; a copy keeps the
// caller's fourth bytes where a 24-bit effect has none.
TEST(LibraryUseTest, WorkingBitmapsBorrowOnlyTheEffectsOwnLayout) {
  const RasterContext context;
  struct Case {
    const char* what;
    PixelLayout layout;
    RowOrder rows;
    // Bytes after each row. Gaps do not stop 24-bit memory from being borrowed (15 + 3 bytes a row
    // in the first case), but 4 bytes after a 20-byte row force a copy at 32 bits.
    std::size_t padding;
    PixelFormat format;
    bool copied;
  };
  const Case cases[] = {
      {"BGR bottom-up for 24 bits", PixelLayout::Bgr24, RowOrder::BottomUp, 3, PixelFormat::Bits24, false},
      {"BGRA bottom-up for 32 bits", PixelLayout::Bgra32, RowOrder::BottomUp, 0, PixelFormat::Bits32, false},
      {"BGRA rows with gaps", PixelLayout::Bgra32, RowOrder::BottomUp, 4, PixelFormat::Bits32, true},
      {"BGR top-down", PixelLayout::Bgr24, RowOrder::TopDown, 0, PixelFormat::Bits24, false},
      {"RGBA top-down", PixelLayout::Rgba32, RowOrder::TopDown, 0, PixelFormat::Bits32, false},
      {"BGRA for 24 bits", PixelLayout::Bgra32, RowOrder::BottomUp, 0, PixelFormat::Bits24, true},
  };
  for (const Case& c : cases) {
    CallerImage image = Pattern(5, 3, 1, c.layout, c.rows, c.padding);
    api::WorkingBitmap working(context, image.Wrap(), c.format);
    EXPECT_EQ(working.Copied(), c.copied) << c.what;
    // Compares addresses, not colours: row 0 of the working bitmap lies at the caller's top-left
    // pixel exactly when the memory is borrowed. This has to hold for bottom-up and top-down rows
    // alike.
    EXPECT_EQ(working.Get().Row(0) == image.Pixel(0, 0), !c.copied) << c.what;
    // Borrowed or copied, the working bitmap must show the caller's colours at the same
    // coordinates. Both sides are brought to 24 bits, so the fourth byte plays no part in the
    // comparison.
    EXPECT_TRUE(testing::BitmapsEqual(
        testing::BitmapFrom(5, 3, PixelFormat::Bits24, [&](int32_t x, int32_t y) { return image.Colour(x, y); }),
        [&] {
          Bitmap colours = working.Get();
          colours.SetFormat(PixelFormat::Bits24);
          return colours;
        }()))
        << c.what;
  }

  // 0x5A fills the fourth byte of the caller's pixels. A 24-bit working bitmap has no place for
  // it, so it can only survive if copying out leaves that byte alone.
  CallerImage image = CallerImage::From(testing::PatternBitmap(3, 2, PixelFormat::Bits24, 1), PixelLayout::Bgra32,
                                        RowOrder::TopDown, 0, 0x5A);
  api::WorkingBitmap working(context, image.Wrap(), PixelFormat::Bits24);
  working.Get().SetPixelAt(2, 1, 0x332211);
  // BGRA memory for a 24-bit effect is worked on as a copy, so the pixel set above reaches the
  // caller's image only through this call.
  working.CopyOut(context);
  EXPECT_EQ(image.Colour(2, 1), 0x332211u);
  EXPECT_EQ(image.Pixel(2, 1)[3], 0x5A);
}

TEST(LibraryUseTest, ARunEndsOnceAndRefusesWhatDoesNotFit) {
  CallerImage display = Pattern(6, 4, 1), picture = Pattern(6, 4, 2);
  api::Options options;
  // Progress starts at one step and goes one step past 100: 50, 100 and 150 make three frames.
  options.step = 50;
  api::Result<api::Transition> run = api::Transition::Create(display.Wrap(), picture.Wrap(), options);
  ASSERT_TRUE(run);
  EXPECT_EQ(run->FrameCount(), 3);
  const api::Result<api::Frame> first = run->NextFrame();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->index, 0);
  EXPECT_EQ(first->progress, 50);
  // Once NextFrame has drawn a frame, the run belongs to the frame-by-frame caller. Start is
  // refused with Busy while frames remain and with Done after the last one, as checked below.
  EXPECT_EQ(run->Start(nullptr).status, Status::Busy);  // begun frame by frame
  ASSERT_TRUE(run->NextFrame());
  const api::Result<api::Frame> last = run->NextFrame();
  ASSERT_TRUE(last);
  EXPECT_EQ(last->part_width, 6);
  EXPECT_EQ(last->progress, 150);
  EXPECT_TRUE(run->Done());
  EXPECT_EQ(run->NextFrame().Failure().status, Status::Done);
  EXPECT_EQ(run->Start(nullptr).status, Status::Done);

  // A stopped run is over; inside its callback Stop and Wait are refused.
  api::Result<api::Transition> stopped = api::Transition::Create(display.Wrap(), picture.Wrap(), {});
  ASSERT_TRUE(stopped);
  std::vector<Status> inside;
  // The callback calls back into its own transition. Waiting there for the run to end would mean
  // waiting for itself, so Stop and Wait must return at once. Only frame 0 makes the calls; the
  // run then goes on.
  ASSERT_TRUE(stopped->Start([&](const api::Frame& frame) {
    if (frame.index == 0)
      inside = {stopped->Stop().status, stopped->Wait().status, stopped->NextFrame().Failure().status};
  }));
  // Wait has to come before `inside` is read, because the callback fills it while the run is going
  // on.
  ASSERT_TRUE(stopped->Wait());
  EXPECT_EQ(inside, (std::vector<Status>{Status::Busy, Status::Busy, Status::Busy}));
  // Stop on a run that has already ended is no error: it returns Ok and the run stays done.
  EXPECT_TRUE(stopped->Stop());
  EXPECT_TRUE(stopped->Done());
  EXPECT_EQ(stopped->NextFrame().Failure().status, Status::Done);

  api::Transition moved = std::move(*stopped);
  // Before the move this call answered Done. The moved-from object no longer has a run, so it must
  // answer InvalidArgument instead.
  EXPECT_EQ(stopped->NextFrame().Failure().status, Status::InvalidArgument);  // NOLINT: testing the moved-from
}

// Draws a run to its end and keeps a copy of the whole display memory after each frame. `display`
// must be the image the run was created with, or the copies would not show its drawing. The loop
// ends on any refusal, not only on Done, so a run that breaks off early shows up as a shorter
// list.
std::vector<std::vector<uint8_t>> FramesOf(api::Transition& run, CallerImage& display) {
  std::vector<std::vector<uint8_t>> frames;
  while (run.NextFrame()) frames.push_back(display.memory);
  return frames;
}

// "Bars in from right" draws from the shared generator in every frame. Runs
// interleaved frame by frame, or on two threads at once, each draw what
// they draw alone.
TEST(LibraryUseTest, RunsKeepTheirOwnRandomNumbers) {
  api::Options options;
  options.effect = 60;
  // All runs here use the same seed, so equal frames are expected. A generator shared between runs
  // would hand each of them only part of the sequence, and the frames would differ.
  options.seed = 5;
  CallerImage alone_display = Pattern(12, 8, 1), picture = Pattern(12, 8, 2);
  api::Result<api::Transition> alone = api::Transition::Create(alone_display.Wrap(), picture.Wrap(), options);
  ASSERT_TRUE(alone);
  const std::vector<std::vector<uint8_t>> expected = FramesOf(*alone, alone_display);

  // Fresh displays are needed: `alone_display` now holds the last frame of its run, and a run
  // starts from what its display shows.
  CallerImage first_display = Pattern(12, 8, 1), second_display = Pattern(12, 8, 1);
  api::Result<api::Transition> first = api::Transition::Create(first_display.Wrap(), picture.Wrap(), options);
  api::Result<api::Transition> second = api::Transition::Create(second_display.Wrap(), picture.Wrap(), options);
  ASSERT_TRUE(first && second);
  std::vector<std::vector<uint8_t>> first_frames, second_frames;
  // One frame of each run in turn. A pair is stored only if both calls drew, so if either run
  // ended early, both lists would be shorter than `expected`.
  while (first->NextFrame() && second->NextFrame()) {
    first_frames.push_back(first_display.memory);
    second_frames.push_back(second_display.memory);
  }
  EXPECT_EQ(first_frames, expected);
  EXPECT_EQ(second_frames, expected);

  // Both vectors get their full size before the threads start, and each thread touches only its
  // own element, so no lock is needed. The picture is the one image they share.
  std::vector<CallerImage> displays(2, Pattern(12, 8, 1));
  std::vector<std::vector<std::vector<uint8_t>>> threaded(2);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < 2; ++t) {
    threads.emplace_back([&, t] {
      api::Result<api::Transition> run = api::Transition::Create(displays[t].Wrap(), picture.Wrap(), options);
      // If Create fails, the thread's list stays empty and the comparison after the join reports
      // it.
      if (run) threaded[t] = FramesOf(*run, displays[t]);
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(threaded[0], expected);
  EXPECT_EQ(threaded[1], expected);
}

TEST(LibraryUseTest, TheCInterfaceReportsStatusesAndMessages) {
  CallerImage display = Pattern(6, 4, 1), picture = Pattern(6, 4, 2);
  orvanta_image from = display.WrapForC(), to = picture.WrapForC();
  orvanta_options options;
  orvanta_options_init(&options);
  EXPECT_EQ(options.effect, 1);
  EXPECT_EQ(options.step, 4);
  orvanta_transition* run = nullptr;

  options.effect = 200;
  EXPECT_EQ(orvanta_transition_create(&from, &to, &options, &run), ORVANTA_EFFECT_OUT_OF_RANGE);
  // A refused create must leave the caller's pointer null.
  EXPECT_EQ(run, nullptr);
  EXPECT_EQ(orvanta_last_error(), "effect 200 is not from 1 to " + std::to_string(orvanta_effect_count()));
  options.effect = 1;
  // The picture needs 6 * 4 * 4 = 96 bytes. Only its claimed size is changed, and it is put back
  // before the run that must succeed.
  to.size_bytes = 10;
  EXPECT_EQ(orvanta_transition_create(&from, &to, &options, &run), ORVANTA_BUFFER_TOO_SMALL);
  // rfind with position 0 can match only at the start of the text, so this checks the prefix that
  // says which of the two images was refused.
  EXPECT_EQ(std::string(orvanta_last_error()).rfind("picture: ", 0), 0u) << orvanta_last_error();
  EXPECT_EQ(orvanta_transition_create(&from, nullptr, &options, &run), ORVANTA_INVALID_ARGUMENT);
  EXPECT_STREQ(orvanta_status_name(ORVANTA_BUFFER_TOO_SMALL), "ORVANTA_BUFFER_TOO_SMALL");
  EXPECT_EQ(orvanta_transition_next_frame(nullptr, nullptr), ORVANTA_INVALID_ARGUMENT);

  to.size_bytes = picture.memory.size();
  options.step = 25;
  ASSERT_EQ(orvanta_transition_create(&from, &to, &options, &run), ORVANTA_OK);
  EXPECT_EQ(orvanta_transition_frame_count(run), 5);
  // The callback is a plain function pointer and cannot capture, so the sum travels through the
  // user data pointer. It is atomic because it is added to from the run's own thread, and it must
  // outlive the run.
  std::atomic<int32_t> progress_sum{0};
  ASSERT_EQ(
      orvanta_transition_start(
          run,
          [](const orvanta_frame* frame, void* sum) { *static_cast<std::atomic<int32_t>*>(sum) += frame->progress; },
          &progress_sum),
      ORVANTA_OK);
  EXPECT_EQ(orvanta_transition_wait(run), ORVANTA_OK);
  EXPECT_EQ(progress_sum, 25 + 50 + 75 + 100 + 125);
  orvanta_frame frame;
  EXPECT_EQ(orvanta_transition_next_frame(run, &frame), ORVANTA_DONE);
  EXPECT_EQ(orvanta_transition_destroy(run), ORVANTA_OK);

  // A field that holds an enumerator may hold any int; one that names none
  // is refused.
  const int32_t no_enumerator = 9;
  orvanta_options odd_options = options;
  odd_options.easing = no_enumerator;
  EXPECT_EQ(orvanta_transition_create(&from, &to, &odd_options, &run), ORVANTA_INVALID_ARGUMENT);
  // Each pass spoils one field in a fresh copy of the image, so a refusal can only come from that
  // field.
  for (int32_t orvanta_image::*field : {&orvanta_image::layout, &orvanta_image::row_order}) {
    orvanta_image odd_image = from;
    odd_image.*field = no_enumerator;
    EXPECT_EQ(orvanta_transition_create(&odd_image, &to, &options, &run), ORVANTA_INVALID_ARGUMENT);
  }
  // An enum argument may too.
  orvanta_status odd_status;
  // Casting a number outside an enum's range is undefined when the enum has no fixed underlying
  // type, so the bytes are copied in instead. This relies on orvanta_status being as wide as
  // int32_t.
  std::memcpy(&odd_status, &no_enumerator, sizeof no_enumerator);
  EXPECT_STREQ(orvanta_status_name(odd_status), "unknown status");

  orvanta_effect_info info;
  ASSERT_EQ(orvanta_effect_describe(169, &info), ORVANTA_OK);
  EXPECT_STREQ(info.name, "Dissolve");
  EXPECT_EQ(info.bits_per_pixel, 32);
  EXPECT_EQ(orvanta_effect_describe(0, &info), ORVANTA_EFFECT_OUT_OF_RANGE);
}

// orvanta_options carries its size, so that later headers can add fields:
// the library reads a caller's struct as far as the caller's header had
// it, and refuses one that no orvanta_options_init set up.
TEST(LibraryUseTest, OptionsCarryTheSizeOfTheCallersStruct) {
  char text[16];
  orvanta_options options;
  orvanta_options_init(&options);
  EXPECT_EQ(options.size, sizeof(orvanta_options));
  // The default step of 4 gives 100 / 4 + 1 = 26 frames.
  EXPECT_EQ(orvanta_plan_frame_count(&options), 26);

  struct Case {
    const char* what;
    uint32_t size;
  };
  // The struct of the first header with a size ended where softness begins.
  constexpr uint32_t kFirstSize = offsetof(orvanta_options, softness);
  for (const Case c :
       {Case{"never set up", 0}, Case{"smaller than any", kFirstSize - 4}, Case{"larger than any", 4096}}) {
    orvanta_options odd = options;
    odd.size = c.size;
    // The function returns either a count or, on refusal, a status through the same value, so
    // callers have to tell the two apart.
    EXPECT_EQ(orvanta_plan_frame_count(&odd), ORVANTA_INVALID_ARGUMENT) << c.what;
    EXPECT_NE(std::string(orvanta_last_error()).find("orvanta_options_init"), std::string::npos) << c.what;
    EXPECT_EQ(orvanta_options_init_size(&odd, c.size), ORVANTA_INVALID_ARGUMENT) << c.what;
  }
  EXPECT_EQ(orvanta_options_init_size(nullptr, sizeof(orvanta_options)), ORVANTA_INVALID_ARGUMENT);

  // A caller built with that first header: the library neither reads nor
  // writes past its struct, and the later fields are their defaults.
  struct EarlierOptions {
    // `known` is all that the earlier caller owns. `beyond` fills the struct up to today's size
    // and serves as a guard area for writes past the end.
    unsigned char known[kFirstSize];
    unsigned char beyond[sizeof(orvanta_options) - kFirstSize];
  } earlier;
  std::memset(&earlier, 0xAB, sizeof earlier);
  auto* first = reinterpret_cast<orvanta_options*>(&earlier);
  ASSERT_EQ(orvanta_options_init_size(first, kFirstSize), ORVANTA_OK);
  ASSERT_EQ(orvanta_options_set(first, "step", "50"), ORVANTA_OK);
  // The guard bytes are checked after both init and set, since either could write a full-sized
  // struct.
  for (const unsigned char byte : earlier.beyond) ASSERT_EQ(byte, 0xAB);
  // Set must keep the caller's size: a size raised to today's would make later calls read the
  // guard bytes as options.
  EXPECT_EQ(first->size, kFirstSize);
  EXPECT_EQ(orvanta_plan_frame_count(first), 3);
  EXPECT_EQ(orvanta_options_get(first, "softness", text, sizeof text), ORVANTA_OK);
  // Softness lies outside this caller's struct, so the answer has to be the default and not the
  // 0xAB bytes found there.
  EXPECT_STREQ(text, "0");

  // A caller built with a later header, whose struct has a field more.
  struct LaterOptions {
    // The known struct comes first, so its size field can describe the whole of the larger struct,
    // with `later_field` directly in the part this library has no name for.
    orvanta_options known;
    uint32_t later_field;
  } later;
  std::memset(&later, 0xAB, sizeof later);
  ASSERT_EQ(orvanta_options_init_size(&later.known, sizeof later), ORVANTA_OK);
  EXPECT_EQ(later.known.size, sizeof later);
  // Init clears the part it does not know as well. Zero there means unset, which is why the larger
  // struct is accepted below until the field gets a value.
  EXPECT_EQ(later.later_field, 0u);
  EXPECT_EQ(later.known.step, 4);
  ASSERT_EQ(orvanta_options_set(&later.known, "step", "50"), ORVANTA_OK);
  EXPECT_EQ(later.known.size, sizeof later);
  EXPECT_EQ(orvanta_plan_frame_count(&later.known), 3);
  // A field this library does not know, set, is refused rather than left unread.
  later.later_field = 7;
  EXPECT_EQ(orvanta_plan_frame_count(&later.known), ORVANTA_INVALID_ARGUMENT);
  EXPECT_NE(std::string(orvanta_last_error()).find("does not know"), std::string::npos) << orvanta_last_error();
  // Reading a single option is refused too, even one the library knows, as long as the unknown
  // part is set.
  EXPECT_EQ(orvanta_options_get(&later.known, "step", text, sizeof text), ORVANTA_INVALID_ARGUMENT);
}

}  // namespace
}  // namespace orvanta
