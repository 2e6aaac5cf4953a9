// SPDX-License-Identifier: MIT
// The library's 16-bit layouts: frames drawn at 16 bits a channel, in runs
// and on demand, are the engine's 16-bit frames whatever the layout, row
// order and channel order; images of two depths meet at the depth of the
// one drawn into; and alpha at 16 bits goes where the colour goes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/catalogue.h"
#include "engine/frame_on_demand.h"
#include "engine/frame_plan.h"
#include "orvanta/frame.hpp"
#include "orvanta/orvanta.h"
#include "orvanta/transition.hpp"
#include "tests/support/bitmap_testing.h"

namespace orvanta {
namespace {

using testing::BitmapsEqual;
using testing::PatternBitmap;

// A caller's memory of 16-bit channels (or 8-bit ones), filled from a
// bitmap's values, the fourth channel `fourth` or else the bitmap's own, and
// read back into one.
class DeepImage {
 public:
  DeepImage(const Bitmap& picture, api::PixelLayout layout, api::RowOrder rows, std::size_t padding,
            std::optional<uint16_t> fourth = std::nullopt)
      : width_(picture.Width()), height_(picture.Height()), layout_(layout), rows_(rows) {
    stride_ = static_cast<std::size_t>(width_) * api::BytesPerPixel(layout) + padding;
    memory_.assign(stride_ * static_cast<std::size_t>(height_), 0xEE);
    for (int32_t y = 0; y < height_; ++y) {
      for (int32_t x = 0; x < width_; ++x) {
        const uint64_t value = picture.Pixel16At(x, y);
        for (int channel = 0; channel < Channels(); ++channel) {
          Set(x, y, channel, channel < 3 || !fourth ? static_cast<uint16_t>(value >> (16 * channel)) : *fourth);
        }
      }
    }
  }

  api::Image Wrap() {
    return *api::Image::Wrap(memory_.data(), memory_.size(), width_, height_, stride_, layout_, rows_);
  }

  // The colour (blue first) and, with four channels, the fourth, at 16 bits.
  Bitmap Read(PixelFormat format) const {
    return testing::BitmapFrom16(width_, height_, format, [&](int32_t x, int32_t y) {
      uint64_t value = 0;
      for (int channel = 0; channel < Channels(); ++channel) value |= uint64_t{Get(x, y, channel)} << (16 * channel);
      return value;
    });
  }

 private:
  int Channels() const { return api::HasFourthChannel(layout_) ? 4 : 3; }
  // Channel 0 is blue, 2 red, wherever the layout keeps them.
  std::size_t Offset(int32_t x, int32_t y, int channel) const {
    const int at = api::RedFirst(layout_) && channel < 3 ? 2 - channel : channel;
    const auto row = static_cast<std::size_t>(rows_ == api::RowOrder::TopDown ? y : height_ - 1 - y);
    return row * stride_ + static_cast<std::size_t>(x) * api::BytesPerPixel(layout_) +
           static_cast<std::size_t>(at * api::ChannelBytes(layout_));
  }
  void Set(int32_t x, int32_t y, int channel, uint16_t value) {
    if (api::ChannelBytes(layout_) == 1) {
      memory_[Offset(x, y, channel)] = NarrowChannel(value);
    } else {
      std::memcpy(&memory_[Offset(x, y, channel)], &value, 2);
    }
  }
  uint16_t Get(int32_t x, int32_t y, int channel) const {
    if (api::ChannelBytes(layout_) == 1) return WidenChannel(memory_[Offset(x, y, channel)]);
    uint16_t value;
    std::memcpy(&value, &memory_[Offset(x, y, channel)], 2);
    return value;
  }

  std::vector<uint8_t> memory_;
  int32_t width_, height_;
  std::size_t stride_ = 0;
  api::PixelLayout layout_;
  api::RowOrder rows_;
};

constexpr uint32_t kSeed = 7, kPatternSeed = 12345;

// Every frame of the engine's run at the depth, three channels of it: the
// colour alone.
std::vector<Bitmap> EngineFrames(int32_t effect, const Bitmap& from, const Bitmap& to,
                                 ChannelDepth depth = ChannelDepth::Bits16) {
  const EffectInfo info = *LookupEffect(effect);
  const PixelFormat format = AtDepth(info.format, depth);
  Bitmap display = from, picture = to;
  display.SetFormat(format);
  picture.SetFormat(format);
  FrameContext context;
  std::vector<Bitmap> frames;
  DrawFramesInOrder(context, info, FramePlan::Steps(4), RunStart{std::nullopt, kSeed, kPatternSeed}, display, picture,
                    [&](int32_t, const Bitmap& frame, const std::optional<std::string>&) {
                      Bitmap colour = frame;
                      colour.SetFormat(AtDepth(PixelFormat::Bits24, depth));
                      frames.push_back(colour);
                      return true;
                    });
  return frames;
}

api::Options OptionsOf(int32_t effect) {
  api::Options options;
  options.effect = effect;
  options.seed = kSeed;
  options.pattern_seed = kPatternSeed;
  return options;
}

struct Layout {
  const char* name;
  api::PixelLayout layout;
  api::RowOrder rows;
  std::size_t padding;
};

// Drawn into directly where the pixels fit the effect's, through a copy
// where not (three channels for four, padded four-channel rows).
const Layout kLayouts[] = {
    {"BGRA64 bottom-up", api::PixelLayout::Bgra64, api::RowOrder::BottomUp, 0},
    {"RGBA64 top-down", api::PixelLayout::Rgba64, api::RowOrder::TopDown, 0},
    {"RGBA64 top-down, padded rows", api::PixelLayout::Rgba64, api::RowOrder::TopDown, 16},
    {"RGB48 top-down, padded rows", api::PixelLayout::Rgb48, api::RowOrder::TopDown, 6},
    {"BGR48 bottom-up", api::PixelLayout::Bgr48, api::RowOrder::BottomUp, 2},
};

// Effects of every family, of three and four channels, blends, the random
// ones and those that read the pattern seed among them.
TEST(DeepColourImages, SixteenBitLayoutsGiveTheEnginesSixteenBitFramesInRunsAndOnDemand) {
  for (const int32_t effect : {5, 14, 60, 84, 119, 121, 128, 150, 168, 169, 172, 176}) {
    const Bitmap from = PatternBitmap(11, 7, PixelFormat::Bits48, 1);
    const Bitmap to = PatternBitmap(11, 7, PixelFormat::Bits48, 2);
    const std::vector<Bitmap> expected = EngineFrames(effect, from, to);
    for (const Layout& layout : kLayouts) {
      SCOPED_TRACE(::testing::Message() << "effect " << effect << ", " << layout.name);
      DeepImage display(from, layout.layout, layout.rows, layout.padding, uint16_t{0x1234});
      DeepImage picture(to, layout.layout, layout.rows, layout.padding, uint16_t{0x5678});
      api::Result<api::Transition> run = api::Transition::Create(display.Wrap(), picture.Wrap(), OptionsOf(effect));
      ASSERT_TRUE(run) << run.Failure().message;
      for (std::size_t index = 0; index < expected.size(); ++index) {
        ASSERT_TRUE(run->NextFrame());
        ASSERT_TRUE(BitmapsEqual(expected[index], display.Read(PixelFormat::Bits48))) << "frame " << index;
      }
      const DeepImage start(from, layout.layout, layout.rows, layout.padding, uint16_t{0x1234});
      for (const auto index : {std::size_t{3}, expected.size() - 1}) {
        DeepImage out(from, layout.layout, layout.rows, layout.padding);
        DeepImage start_copy = start;
        ASSERT_TRUE(api::DrawFrame(start_copy.Wrap(), picture.Wrap(), OptionsOf(effect), static_cast<int32_t>(index),
                                   out.Wrap()));
        ASSERT_TRUE(BitmapsEqual(expected[index], out.Read(PixelFormat::Bits48))) << "on demand, frame " << index;
      }
    }
  }
}

// A frame is drawn at the depth of the memory it goes into: an 8-bit
// picture drawn into 16-bit memory reads as its values x 257, 16-bit ones
// drawn into 8-bit memory as their nearest 8-bit values.
TEST(DeepColourImages, ImagesOfTwoDepthsMeetAtTheDepthDrawnInto) {
  const Bitmap deep_from = PatternBitmap(9, 6, PixelFormat::Bits48, 3);
  const Bitmap deep_to = PatternBitmap(9, 6, PixelFormat::Bits48, 4);
  Bitmap narrow_to = deep_to;
  narrow_to.SetFormat(PixelFormat::Bits24);
  for (const int32_t effect : {84, 119}) {
    SCOPED_TRACE(effect);
    // 8-bit `to`, 16-bit `from` and out: the 16-bit run with to x 257.
    const std::vector<Bitmap> deep = EngineFrames(effect, deep_from, testing::Widened(narrow_to));
    DeepImage from(deep_from, api::PixelLayout::Rgb48, api::RowOrder::TopDown, 0);
    DeepImage to(narrow_to, api::PixelLayout::Bgra32, api::RowOrder::TopDown, 0, uint16_t{0xFFFF});
    DeepImage out(deep_from, api::PixelLayout::Bgra64, api::RowOrder::TopDown, 0);
    ASSERT_TRUE(api::DrawFrame(from.Wrap(), to.Wrap(), OptionsOf(effect), 10, out.Wrap()));
    EXPECT_TRUE(BitmapsEqual(deep[10], out.Read(PixelFormat::Bits48)));
    // 16-bit pictures into 8-bit memory: the 8-bit run of their nearest
    // values, read back here as 16-bit ones.
    Bitmap narrow_from = deep_from;
    narrow_from.SetFormat(PixelFormat::Bits24);
    const std::vector<Bitmap> eight = EngineFrames(effect, narrow_from, narrow_to, ChannelDepth::Bits8);
    DeepImage deep_to_image(deep_to, api::PixelLayout::Rgba64, api::RowOrder::BottomUp, 0);
    DeepImage narrow_out(deep_from, api::PixelLayout::Rgb24, api::RowOrder::TopDown, 1);
    ASSERT_TRUE(api::DrawFrame(from.Wrap(), deep_to_image.Wrap(), OptionsOf(effect), 10, narrow_out.Wrap()));
    EXPECT_TRUE(BitmapsEqual(testing::Widened(eight[10]), narrow_out.Read(PixelFormat::Bits48)));
  }
}

// With alpha, the fourth channel at 16 bits goes where the colour goes: it
// follows the engine's run of the alphas spread over every channel.
TEST(DeepColourImages, SixteenBitAlphaGoesWhereTheColourGoes) {
  const Bitmap from = PatternBitmap(10, 6, PixelFormat::Bits64, 5);
  const Bitmap to = PatternBitmap(10, 6, PixelFormat::Bits64, 6);
  const auto alpha_of = [](const Bitmap& bitmap) {
    return testing::BitmapFrom16(bitmap.Width(), bitmap.Height(), PixelFormat::Bits64, [&](int32_t x, int32_t y) {
      return (bitmap.Pixel16At(x, y) >> 48) * 0x0001000100010001ull;
    });
  };
  for (const int32_t effect : {84, 119, 169}) {
    SCOPED_TRACE(effect);
    api::Options options = OptionsOf(effect);
    options.alpha = true;
    DeepImage display(from, api::PixelLayout::Rgba64, api::RowOrder::TopDown, 0);
    DeepImage picture(to, api::PixelLayout::Rgba64, api::RowOrder::TopDown, 0);
    api::Result<api::Transition> run = api::Transition::Create(display.Wrap(), picture.Wrap(), options);
    ASSERT_TRUE(run) << run.Failure().message;
    const std::vector<Bitmap> alpha = EngineFrames(effect, alpha_of(from), alpha_of(to));
    for (std::size_t index = 0; index < alpha.size(); ++index) {
      ASSERT_TRUE(run->NextFrame());
      const Bitmap drawn = display.Read(PixelFormat::Bits64);
      for (int32_t y = 0; y < 6; ++y) {
        for (int32_t x = 0; x < 10; ++x) {
          ASSERT_EQ(drawn.Pixel16At(x, y) >> 48, alpha[index].Pixel16At(x, y) & 0xFFFF)
              << "frame " << index << " at " << x << ", " << y;
        }
      }
    }
  }
}

// Frames at timeline positions, with the crossfades at the ends of effects
// that would cut, stay at 16 bits: from pictures x 257 every frame is within
// one 8-bit step of the 8-bit one, and the crossfaded ones keep finer
// values than the 8-bit frame x 257.
TEST(DeepColourImages, FramesAtPositionsCrossfadeAtSixteenBits) {
  const Bitmap from = PatternBitmap(12, 8, PixelFormat::Bits24, 7);
  const Bitmap to = PatternBitmap(12, 8, PixelFormat::Bits24, 8);
  for (const int32_t effect : {7, 150}) {
    SCOPED_TRACE(effect);
    api::Options options = OptionsOf(effect);
    options.frames = 25;
    bool finer = false;
    for (int32_t k = 0; k <= 24; ++k) {
      DeepImage eight(Bitmap(12, 8, PixelFormat::Bits24), api::PixelLayout::Bgr24, api::RowOrder::TopDown, 0);
      DeepImage sixteen(Bitmap(12, 8, PixelFormat::Bits48), api::PixelLayout::Bgr48, api::RowOrder::TopDown, 0);
      ASSERT_TRUE(api::DrawAt(DeepImage(from, api::PixelLayout::Bgr24, api::RowOrder::TopDown, 0).Wrap(),
                              DeepImage(to, api::PixelLayout::Bgr24, api::RowOrder::TopDown, 0).Wrap(), options,
                              k / 24.0, eight.Wrap()));
      DeepImage deep_from(testing::Widened(from), api::PixelLayout::Bgr48, api::RowOrder::TopDown, 0);
      DeepImage deep_to(testing::Widened(to), api::PixelLayout::Bgr48, api::RowOrder::TopDown, 0);
      ASSERT_TRUE(api::DrawAt(deep_from.Wrap(), deep_to.Wrap(), options, k / 24.0, sixteen.Wrap()));
      const Bitmap narrow = eight.Read(PixelFormat::Bits48), wide = sixteen.Read(PixelFormat::Bits48);
      for (int32_t y = 0; y < 8; ++y) {
        for (int32_t x = 0; x < 12; ++x) {
          for (int channel = 0; channel < 3; ++channel) {
            const int64_t apart = std::llabs(static_cast<int64_t>(wide.Pixel16At(x, y) >> (16 * channel) & 0xFFFF) -
                                             static_cast<int64_t>(narrow.Pixel16At(x, y) >> (16 * channel) & 0xFFFF));
            ASSERT_LE(apart, 257) << "position " << k << " / 24 at " << x << ", " << y;
            finer = finer || apart != 0;
          }
        }
      }
    }
    EXPECT_TRUE(finer) << "no crossfade kept a finer value than 8 bits give";
  }
}

// The C interface takes the 16-bit layouts by their numbers and refuses one
// past them.
TEST(DeepColourImages, TheCInterfaceTakesTheSixteenBitLayouts) {
  std::vector<uint16_t> pixels(4 * 4 * 4, 0x8000);
  for (const int32_t layout : {ORVANTA_BGRA64, ORVANTA_RGBA64, ORVANTA_RGB48, ORVANTA_BGR48}) {
    std::vector<uint16_t> out(pixels.size(), 0);
    const size_t stride = 4 * (layout == ORVANTA_RGB48 || layout == ORVANTA_BGR48 ? 6 : 8);
    orvanta_image from = {pixels.data(), pixels.size() * 2, 4, 4, stride, layout, ORVANTA_TOP_DOWN};
    orvanta_image to = from;
    orvanta_image into = {out.data(), out.size() * 2, 4, 4, stride, layout, ORVANTA_TOP_DOWN};
    orvanta_options options;
    orvanta_options_init(&options);
    options.effect = 119;
    EXPECT_EQ(orvanta_draw_frame(&from, &to, &options, 5, &into), ORVANTA_OK) << orvanta_last_error();
    EXPECT_EQ(out[0], 0x8000) << layout;
  }
  orvanta_image unknown = {pixels.data(), pixels.size() * 2, 4, 4, 32, ORVANTA_BGR48 + 1, ORVANTA_TOP_DOWN};
  orvanta_options options;
  orvanta_options_init(&options);
  orvanta_image into = unknown;
  EXPECT_EQ(orvanta_draw_frame(&unknown, &unknown, &options, 0, &into), ORVANTA_INVALID_ARGUMENT);
  EXPECT_STREQ(orvanta_last_error(),
               "from: the pixel layout must be Bgra32, Bgr24, Rgba32, Rgb24, Yuyv422, Bgra64, Rgba64, Rgb48 or Bgr48");
}

}  // namespace
}  // namespace orvanta
