// SPDX-License-Identifier: MIT
// Frames on demand against in-order runs of the same effect, options and
// pictures: every effect, in any order, from several threads at once, with
// the pictures changing from frame to frame, in every layout.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "orvanta/orvanta.h"
#include "orvanta/orvanta.hpp"
#include "tests/api/caller_image.h"

namespace orvanta {
namespace {

using api::PixelLayout;
using api::RowOrder;
using api::Status;
using testing::CallerImage;

// Says how a test buffer holds its pixels: byte order, row order and the bytes added after each
// row. PixelBytes keeps the layout's own byte order, so its results can be compared only between
// images of one Layout.
struct Layout {
  PixelLayout layout;
  RowOrder rows;
  std::size_t padding;
};

// Random bytes, half of them 0 or 255, which blends and saturating
// arithmetic treat specially.
CallerImage RandomImage(int32_t width, int32_t height, const Layout& layout, uint32_t seed) {
  // The blank bitmap only fixes the size and the stride. The loop below then overwrites the whole
  // buffer, including row padding and the fourth byte of 32-bit pixels.
  CallerImage image = CallerImage::From(Bitmap(width, height), layout.layout, layout.rows, layout.padding);
  std::mt19937 random(seed);
  for (uint8_t& byte : image.memory) {
    const auto value = static_cast<uint32_t>(random());
    // Bit 8 decides the kind of byte and bit 0 picks between the two extremes: 0x1A7 gives 0xA7,
    // 0x0A7 gives 0xFF and 0x0A6 gives 0x00.
    byte = (value & 0x100) != 0 ? static_cast<uint8_t>(value) : ((value & 1) != 0 ? 0xFF : 0x00);
  }
  return image;
}

// The bytes of the pixels, top row first, without the rows' padding.
std::vector<uint8_t> PixelBytes(CallerImage& image) {
  std::vector<uint8_t> bytes;
  // Pixel bytes in one row, without padding: 19 pixels of BGRA make 76, 24 pixels of RGB make 72.
  // Padding has to stay out because the images compared start with different random bytes there.
  const std::size_t row = image.width * static_cast<std::size_t>(CallerImage::FourBytes(image.layout) ? 4 : 3);
  // Going through Pixel(0, y) rather than straight through the memory gives the same top-first
  // order for bottom-up buffers.
  for (int32_t y = 0; y < image.height; ++y) bytes.insert(bytes.end(), image.Pixel(0, y), image.Pixel(0, y) + row);
  return bytes;
}

// Every frame of an in-order run from `from` to `to`.
std::vector<std::vector<uint8_t>> InOrderFrames(const CallerImage& from, CallerImage to, const api::Options& options,
                                                int32_t frame_limit = std::numeric_limits<int32_t>::max()) {
  // The run draws over its display, so it gets a copy that starts as the old picture, and the
  // caller's `from` stays usable for the frames on demand.
  CallerImage display = from;
  api::Result<api::Transition> run = api::Transition::Create(display.Wrap(), to.Wrap(), options);
  EXPECT_TRUE(run) << run.Failure().message;
  std::vector<std::vector<uint8_t>> frames;
  // The order of the conditions matters: a run that was not created is never dereferenced, and the
  // limit is tested before NextFrame so that no extra frame is drawn. A frame that fails ends the
  // loop just as the end of the run does, so callers see only a shorter list.
  while (run && static_cast<int32_t>(frames.size()) < frame_limit && run->NextFrame()) {
    frames.push_back(PixelBytes(display));
  }
  return frames;
}

// One way of running an effect. With `frames` at 0 the plan follows from `step`; otherwise
// `frames` and `easing` make the plan.
struct RunCase {
  const char* what;
  int32_t width, height;
  int32_t step, frames;
  api::Easing easing;
  Layout layout;
  bool alpha;
};

// Between them the cases cover 24 and 32 bits, both row orders, rows with and without padding,
// both kinds of plan, and alpha carried along.
const RunCase kRunCases[] = {
    {"odd size, step plan, BGRA top-down",
     19,
     13,
     9,
     0,
     api::Easing::Linear,
     {PixelLayout::Bgra32, RowOrder::TopDown, 0},
     false},
    {"eased plan, padded RGB bottom-up",
     24,
     16,
     4,
     11,
     api::Easing::EaseInOut,
     {PixelLayout::Rgb24, RowOrder::BottomUp, 3},
     false},
    {"the effects' own memory, step plan",
     16,
     12,
     15,
     0,
     api::Easing::Linear,
     {PixelLayout::Bgra32, RowOrder::BottomUp, 0},
     false},
    {"odd size, eased plan, RGBA with alpha",
     17,
     10,
     4,
     8,
     api::Easing::EaseOut,
     {PixelLayout::Rgba32, RowOrder::TopDown, 5},
     true},
    {"the effects' own 24-bit memory, BGR bottom-up",
     13,
     7,
     12,
     0,
     api::Easing::Linear,
     {PixelLayout::Bgr24, RowOrder::BottomUp, 1},
     false},
};

// The in-order run supplies the reference frames; four threads then draw the same frames through
// DrawFrame in shuffled order. A frame that depended on the one drawn before it, or on state
// shared between threads, would differ from its reference.
TEST(FramesOnDemandTest, EveryFrameOfEveryEffectInAnyOrderFromSeveralThreadsIsTheRunsFrame) {
  for (const RunCase& c : kRunCases) {
    for (int32_t effect = 1; effect <= api::EffectCount(); ++effect) {
      SCOPED_TRACE(std::string(c.what) + ", effect " + std::to_string(effect));
      api::Options options;
      options.effect = effect;
      options.step = c.step;
      options.frames = c.frames;
      options.easing = c.easing;
      // The product wraps in unsigned 32-bit arithmetic; since the multiplier is odd, each effect
      // number still gets a different seed.
      options.seed = 0x9E3779B9u * static_cast<uint32_t>(effect);
      options.pattern_seed = 1000u + static_cast<uint32_t>(effect);
      options.alpha = c.alpha;
      // Effect 5 uses seeds 10 and 11, effect 6 uses 12 and 13, so no two pictures in a case share
      // a seed.
      const CallerImage from = RandomImage(c.width, c.height, c.layout, 2 * effect);
      const CallerImage to = RandomImage(c.width, c.height, c.layout, 2 * effect + 1);
      const std::vector<std::vector<uint8_t>> expected = InOrderFrames(from, to, options);
      // InOrderFrames stops quietly at a failure, so this check is what catches a short run. It
      // also guarantees that the indexes shuffled below cover the whole plan.
      ASSERT_EQ(static_cast<int32_t>(expected.size()), *api::PlanFrameCount(options));

      std::vector<int32_t> order(expected.size());
      for (std::size_t index = 0; index < order.size(); ++index) order[index] = static_cast<int32_t>(index);
      // Seeding with the effect number gives the same order each time with the same standard
      // library, so a failure can be repeated.
      std::shuffle(order.begin(), order.end(), std::mt19937(effect));
      std::atomic<std::size_t> next{0};
      std::atomic<int> mismatches{0};
      auto draw_some = [&] {
        // Each thread works on its own copies; `out` in particular cannot be shared because every
        // frame is written into it. It starts with random bytes and then keeps the previous frame,
        // so a pixel that DrawFrame left untouched would show up as a difference.
        CallerImage from_copy = from, to_copy = to;
        CallerImage out = RandomImage(c.width, c.height, c.layout, 77);
        // The counter hands out each position once: for 26 frames the threads share 0 to 25, and
        // each then takes a number of 26 or more and stops.
        for (std::size_t taken = next++; taken < order.size(); taken = next++) {
          const int32_t index = order[taken];
          const api::Outcome drawn = api::DrawFrame(from_copy.Wrap(), to_copy.Wrap(), options, index, out.Wrap());
          if (!drawn || PixelBytes(out) != expected[index]) {
            ADD_FAILURE() << "frame " << index << " differs: " << drawn.message;
            ++mismatches;
          }
        }
      };
      std::vector<std::thread> threads;
      for (int thread = 0; thread < 4; ++thread) threads.emplace_back(draw_some);
      for (std::thread& thread : threads) thread.join();
      // Read after the joins, so the count is final. The first effect with a wrong frame ends the
      // whole test instead of repeating the failure for the effects and cases that follow.
      if (mismatches > 0) return;
    }
  }
}

// Each frame gets a fresh pair of pictures, as when both sides are moving. Frame k must equal
// frame k of a run that had this pair from its start, so nothing may be kept from the pair used
// for frame k - 1.
TEST(FramesOnDemandTest, FramesOfMovingPicturesAreWhatARunOnTheCurrentTwoShows) {
  const Layout layout{PixelLayout::Bgra32, RowOrder::TopDown, 0};
  for (int32_t effect = 1; effect <= api::EffectCount(); ++effect) {
    api::Options options;
    options.effect = effect;
    options.frames = 6;
    options.seed = 5;
    options.pattern_seed = 9;
    for (int32_t index = 0; index < options.frames; ++index) {
      SCOPED_TRACE("effect " + std::to_string(effect) + ", frame " + std::to_string(index));
      CallerImage from = RandomImage(15, 11, layout, 100 * effect + index);
      // The index stays below 6, so the offset of 50 keeps the two seeds apart: effect 1, frame 2
      // uses 102 and 152.
      CallerImage to = RandomImage(15, 11, layout, 100 * effect + index + 50);
      CallerImage out = RandomImage(15, 11, layout, 1);
      ASSERT_TRUE(api::DrawFrame(from.Wrap(), to.Wrap(), options, index, out.Wrap()));
      // A limit of index + 1 makes the last frame collected the one wanted: for index 3 the run
      // draws four frames and back() is frame 3.
      ASSERT_EQ(PixelBytes(out), InOrderFrames(from, to, options, index + 1).back());
    }
  }
}

TEST(FramesOnDemandTest, AlphaGoesWhereTheColourGoes) {
  // Pictures whose every byte of a pixel is one value: with alpha carried,
  // the alpha of each output pixel must equal its blue byte, whatever the
  // effect does to them (Channel Mix treats its channels differently; alpha
  // goes the way of blue).
  for (const PixelLayout pixel_layout : {PixelLayout::Bgra32, PixelLayout::Rgba32}) {
    const Layout layout{pixel_layout, RowOrder::TopDown, 0};
    // Offset of the blue byte within a pixel: 0 in BGRA, 2 in RGBA. Alpha is at offset 3 in both.
    const std::size_t blue = pixel_layout == PixelLayout::Rgba32 ? 2 : 0;
    for (int32_t effect = 1; effect <= api::EffectCount(); ++effect) {
      auto grey = [&](uint32_t seed) {
        CallerImage image = RandomImage(14, 9, layout, seed);
        // Spreads the fourth byte of each pixel over all four. Stepping by 4 through the whole
        // buffer works only because this layout has no row padding.
        for (std::size_t pixel = 0; pixel < image.memory.size(); pixel += 4) {
          std::fill_n(image.memory.begin() + static_cast<std::ptrdiff_t>(pixel), 4, image.memory[pixel + 3]);
        }
        return image;
      };
      // `out` is deliberately not grey: its alpha and blue bytes are independent, so pixels left
      // undrawn would fail the comparison.
      CallerImage from = grey(3 * effect), to = grey(3 * effect + 1), out = RandomImage(14, 9, layout, 2);
      api::Options options;
      options.effect = effect;
      options.frames = 5;
      options.alpha = true;
      for (int32_t index = 0; index < options.frames; ++index) {
        ASSERT_TRUE(api::DrawFrame(from.Wrap(), to.Wrap(), options, index, out.Wrap()));
        for (std::size_t pixel = 0; pixel < out.memory.size(); pixel += 4) {
          ASSERT_EQ(out.memory[pixel + 3], out.memory[pixel + blue]) << "effect " << effect << ", frame " << index;
        }
      }
    }
  }
}

TEST(FramesOnDemandTest, RedFirstLayoutsGiveTheSameFramesWithRedAndBlueSwapped) {
  const Layout bgra{PixelLayout::Bgra32, RowOrder::TopDown, 0};
  for (const int32_t effect : {5, 14, 84, 119, 128, 169, 172}) {
    CallerImage from = RandomImage(12, 8, bgra, 1), to = RandomImage(12, 8, bgra, 2), out = from;
    // Takes the image by value and changes both the label and the bytes, so the copy describes the
    // same colours and the original is left alone. Applying it to a BGRA result gives the bytes
    // expected from the RGBA draw.
    auto swapped = [](CallerImage image) {
      image.layout = PixelLayout::Rgba32;
      for (std::size_t pixel = 0; pixel < image.memory.size(); pixel += 4) {
        std::swap(image.memory[pixel], image.memory[pixel + 2]);
      }
      return image;
    };
    CallerImage from_rgba = swapped(from), to_rgba = swapped(to), out_rgba = from_rgba;
    api::Options options;
    options.effect = effect;
    ASSERT_TRUE(api::DrawFrame(from.Wrap(), to.Wrap(), options, 10, out.Wrap()));
    ASSERT_TRUE(api::DrawFrame(from_rgba.Wrap(), to_rgba.Wrap(), options, 10, out_rgba.Wrap()));
    // Compares whole buffers, fourth byte included. Both outputs began as the same picture in
    // their own byte order, so that byte agrees even where a draw does not write it.
    EXPECT_EQ(swapped(out).memory, out_rgba.memory) << "effect " << effect;
  }
}

// Positions are the time mapping's (tests/api/test_time_mapping.cpp): the
// nearest of the plan's N - 1 intervals; outside the run a picture.
TEST(FramesOnDemandTest, APositionIsTheNearestOfThePlansAndOutsideTheRunAPicture) {
  const Layout layout{PixelLayout::Bgr24, RowOrder::TopDown, 2};
  for (const int32_t effect : {3, 84, 119, 150}) {
    CallerImage from = RandomImage(10, 7, layout, 1), to = RandomImage(10, 7, layout, 2);
    CallerImage at = RandomImage(10, 7, layout, 3), nearest = RandomImage(10, 7, layout, 4);
    api::Options options;
    options.effect = effect;
    options.frames = 9;
    options.easing = api::Easing::EaseIn;
    for (int32_t index = 0; index < options.frames; ++index) {
      // Nine frames have eight intervals, so index / 8.0 is the exact position of a frame.
      ASSERT_TRUE(api::DrawAt(from.Wrap(), to.Wrap(), options, index / 8.0, at.Wrap()));
      // A shift of 0.4 of an interval still rounds to the same frame: index 3 gives 0.325, which
      // is 2.6 intervals. For index 0 the result would be -0.05, outside the run, hence the clamp
      // to 0.
      ASSERT_TRUE(api::DrawAt(from.Wrap(), to.Wrap(), options, std::max(0.0, (index - 0.4) / 8), nearest.Wrap()));
      EXPECT_EQ(PixelBytes(at), PixelBytes(nearest)) << "effect " << effect << ", frame " << index;
    }
    ASSERT_TRUE(api::DrawAt(from.Wrap(), to.Wrap(), options, -0.25, at.Wrap()));
    EXPECT_EQ(PixelBytes(at), PixelBytes(from));
    ASSERT_TRUE(api::DrawAt(from.Wrap(), to.Wrap(), options, 1.5, at.Wrap()));
    EXPECT_EQ(PixelBytes(at), PixelBytes(to));
    // NaN compares false with every bound, so plain range tests do not sort it to either side; it
    // has to be refused explicitly.
    EXPECT_EQ(api::DrawAt(from.Wrap(), to.Wrap(), options, std::nan(""), at.Wrap()).status, Status::InvalidArgument);
  }
}

// The last frame of a plan is the effect's own last frame: the whole new
// picture for all but these effects, which leave a line, a corner or a
// ring of the old one at 420 x 275 (six of them still at 1920 x 1080), as
// README says of --frames.
TEST(FramesOnDemandTest, TheLastFrameIsTheWholeNewPictureExceptForFifteenEffects) {
  const Layout layout{PixelLayout::Bgr24, RowOrder::TopDown, 0};
  CallerImage from = RandomImage(420, 275, layout, 1), to = RandomImage(420, 275, layout, 2);
  const std::vector<uint8_t> whole = PixelBytes(to);
  std::vector<int32_t> short_of_whole;
  for (const api::EffectDescription& effect : api::ListEffects()) {
    api::Options options;
    options.effect = effect.number;
    options.frames = 26;
    CallerImage out = from;
    ASSERT_TRUE(api::DrawFrame(from.Wrap(), to.Wrap(), options, 25, out.Wrap()));
    if (PixelBytes(out) != whole) short_of_whole.push_back(effect.number);
  }
  // The comparison includes the order, so it also relies on ListEffects giving rising numbers. An
  // effect whose last frame changes in this respect must be added or removed here and in the
  // README.
  EXPECT_EQ(short_of_whole, (std::vector<int32_t>{29, 30, 55, 56, 57, 78, 79, 120, 121, 122, 123, 150, 152, 160, 167}));
}

TEST(FramesOnDemandTest, MisuseIsRefusedWithAStatusAndAMessage) {
  const Layout layout{PixelLayout::Bgra32, RowOrder::TopDown, 0};
  CallerImage from = RandomImage(6, 4, layout, 1), to = RandomImage(6, 4, layout, 2),
              out = RandomImage(6, 4, layout, 3);
  // 4 x 6 has as many pixels and bytes as 6 x 4, so the mismatch can be found only from width and
  // height, not from the buffer's size.
  CallerImage small = RandomImage(4, 6, layout, 4);
  api::Options good;
  // Step 4 gives 100 / 4 + 1 frames, which makes 25 the last valid index.
  good.step = 4;  // 26 frames
  api::Options bad_effect = good, bad_step = good, bad_frames = good;
  bad_effect.effect = api::EffectCount() + 1;
  bad_step.step = 0;
  bad_frames.frames = 1;
  // The images are views of the buffers declared above, which must therefore stay in place until
  // the loop has run.
  struct Case {
    const char* what;
    api::Image to, out;
    api::Options options;
    int32_t index;
    Status status;
  };
  // Each refused case has a single thing wrong, so the expected status does not depend on the
  // order in which arguments are checked.
  const Case cases[] = {
      {"the last frame", to.Wrap(), out.Wrap(), good, 25, Status::Ok},
      {"past the last frame", to.Wrap(), out.Wrap(), good, 26, Status::FrameOutOfRange},
      {"a negative index", to.Wrap(), out.Wrap(), good, -1, Status::FrameOutOfRange},
      {"to of another size", small.Wrap(), out.Wrap(), good, 0, Status::SizeMismatch},
      {"out of another size", to.Wrap(), small.Wrap(), good, 0, Status::SizeMismatch},
      {"out over to", to.Wrap(), to.Wrap(), good, 0, Status::InvalidArgument},
      {"effect past the last", to.Wrap(), out.Wrap(), bad_effect, 0, Status::EffectOutOfRange},
      {"step 0", to.Wrap(), out.Wrap(), bad_step, 0, Status::StepOutOfRange},
      {"one frame", to.Wrap(), out.Wrap(), bad_frames, 0, Status::FramesOutOfRange},
  };
  for (const Case& c : cases) {
    const api::Outcome drawn = api::DrawFrame(from.Wrap(), c.to, c.options, c.index, c.out);
    EXPECT_EQ(drawn.status, c.status) << c.what;
    EXPECT_EQ(drawn.message.empty(), c.status == Status::Ok) << c.what;
  }
  // Two views of one buffer, a row apart.
  CallerImage rows = RandomImage(6, 5, layout, 5);
  // Four rows out of five: with 24-byte rows, view(0) covers bytes 0 to 95 and view(1) bytes 24 to
  // 119. The sizes agree and the start addresses differ, so only a test for overlapping ranges can
  // refuse the pair.
  const auto view = [&](std::size_t first_row) {
    return *api::Image::Wrap(rows.memory.data() + first_row * rows.stride, 4 * rows.stride, 6, 4, rows.stride,
                             PixelLayout::Bgra32, RowOrder::TopDown);
  };
  EXPECT_EQ(api::DrawFrame(view(0), to.Wrap(), good, 0, view(1)).status, Status::InvalidArgument);
  EXPECT_EQ(*api::PlanFrameCount(good), 26);
  EXPECT_EQ(api::PlanFrameCount(bad_step).Failure().status, Status::StepOutOfRange);
}

TEST(FramesOnDemandTest, TheCInterfaceDrawsTheSameFramesAndRefusesNullPointers) {
  const Layout layout{PixelLayout::Bgra32, RowOrder::TopDown, 0};
  CallerImage from = RandomImage(9, 5, layout, 1), to = RandomImage(9, 5, layout, 2);
  CallerImage out = RandomImage(9, 5, layout, 3), expected = RandomImage(9, 5, layout, 4);
  // The pixel format and row order are fixed here, so this helper fits only images in the layout
  // above.
  auto c_image = [](CallerImage& image) {
    return orvanta_image{image.memory.data(), image.memory.size(), image.width,     image.height,
                         image.stride,        ORVANTA_BGRA32,      ORVANTA_TOP_DOWN};
  };
  orvanta_image c_from = c_image(from), c_to = c_image(to), c_out = c_image(out);
  orvanta_options options;
  // Fills in the defaults before some fields are set. The fields set on neither side must have the
  // same defaults in C and C++ for the frames below to match.
  orvanta_options_init(&options);
  options.effect = orvanta_effect_find("elliptic-reveal-out-from-centre");
  options.frames = 12;
  options.easing = ORVANTA_EASING_EASE_IN_OUT;
  options.seed = 3;
  EXPECT_EQ(options.effect, 84);
  EXPECT_EQ(orvanta_plan_frame_count(&options), 12);
  ASSERT_EQ(orvanta_draw_frame(&c_from, &c_to, &options, 7, &c_out), ORVANTA_OK);
  api::Options same;
  same.effect = 84;
  same.frames = 12;
  same.easing = api::Easing::EaseInOut;
  same.seed = 3;
  ASSERT_TRUE(api::DrawFrame(from.Wrap(), to.Wrap(), same, 7, expected.Wrap()));
  EXPECT_EQ(out.memory, expected.memory);
  // Frame 7 of 12 lies at 7 / 11 because twelve frames have eleven intervals.
  ASSERT_EQ(orvanta_draw_at(&c_from, &c_to, &options, 7 / 11.0, &c_out), ORVANTA_OK);
  ASSERT_TRUE(api::DrawAt(from.Wrap(), to.Wrap(), same, 7 / 11.0, expected.Wrap()));
  EXPECT_EQ(out.memory, expected.memory);

  EXPECT_EQ(orvanta_draw_frame(nullptr, &c_to, &options, 0, &c_out), ORVANTA_INVALID_ARGUMENT);
  EXPECT_EQ(orvanta_draw_frame(&c_from, &c_to, &options, 12, &c_out), ORVANTA_FRAME_OUT_OF_RANGE);
  // This message gives the index as passed, counted from 0, while the message for a failing effect
  // counts frames from 1.
  EXPECT_NE(std::string(orvanta_last_error()).find("frame 12"), std::string::npos);
  options.frames = 1;
  // The one return value carries either the count or an error status, so callers must check it
  // before using it as a count.
  EXPECT_EQ(orvanta_plan_frame_count(&options), ORVANTA_FRAMES_OUT_OF_RANGE);
  EXPECT_EQ(orvanta_plan_frame_count(nullptr), ORVANTA_INVALID_ARGUMENT);
  // Effects are numbered from 1, which leaves 0 free to mean that no effect has the name.
  EXPECT_EQ(orvanta_effect_find("no-such-effect"), 0);
}

}  // namespace
}  // namespace orvanta
