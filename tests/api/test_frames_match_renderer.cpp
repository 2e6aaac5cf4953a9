// SPDX-License-Identifier: MIT
// The library draws the frames the renderer's way of running the component
// draws, whatever the caller's memory layout and whichever way it runs.
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/catalogue.h"
#include "engine/frame_plan.h"
#include "engine/random.h"
#include "engine/transition.h"
#include "orvanta/transition.hpp"
#include "platform/bitmap_point.h"
#include "platform/dataflow.h"
#include "tests/api/caller_image.h"
#include "tests/support/bitmap_testing.h"

namespace orvanta {
namespace {

using testing::CallerImage;

using BitmapSource = dataflow::BitmapPoint;

class FrameCopies : public dataflow::Element {
 public:
  void Input(int, dataflow::Value& data, uint16_t) override { frames.push_back(*data.ReadBitmap()); }
  std::vector<Bitmap> frames;  // read once the run has ended
};

// The run as the renderer sets it up: a 24-bit Display holding the old
// picture, the Picture in the effect's format with the chosen handle, the
// seed set just before doEffect, no pause.
std::vector<Bitmap> ComponentFrames(const Bitmap& from, const Bitmap& to, const api::Options& options) {
  Bitmap display = from;
  Bitmap picture = to;
  picture.SetFormat(EffectPixelFormat(options.effect));
  picture.SetHandle(options.pattern_seed);
  BitmapSource display_source(display), picture_source(picture);
  FrameCopies copies;
  TVexaTransition transition;
  transition.points.Display.Connect(display_source, 0);
  transition.points.Picture.Connect(picture_source, 0);
  transition.events.onBitmap.Connect(copies, 0);
  transition.SetEffect(options.effect);
  transition.SetStep(options.step);
  if (options.frames != 0) {
    transition.SetFramePlan(FramePlan::Eased(options.frames, static_cast<Easing>(options.easing)));
  }
  if (options.clear) {
    transition.SetClear(1);
    const uint32_t rgb = options.clear_rgb;
    transition.SetColor((rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16);
  }
  dataflow::OpenEventGate();
  transition.Context().SetRandomSeed(options.seed);
  dataflow::Value nothing;
  transition.Input(TVexaTransition::doEffect, nothing, 0);
  transition.WaitForEnd();
  dataflow::CloseEventGate();
  return std::move(copies.frames);
}

// Each snapshot of the caller's Display memory against the component's frame.
void ExpectSameFrames(const std::vector<Bitmap>& expected, std::vector<CallerImage>& actual) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    const Bitmap colours = testing::BitmapFrom(expected[k].Width(), expected[k].Height(), PixelFormat::Bits24,
                                               [&](int32_t x, int32_t y) { return actual[k].Colour(x, y); });
    Bitmap reference = expected[k];
    reference.SetFormat(PixelFormat::Bits24);
    ASSERT_TRUE(testing::BitmapsEqual(reference, colours)) << "frame " << k;
  }
}

struct Layout {
  const char* name;
  api::PixelLayout layout;
  api::RowOrder rows;
  std::size_t padding;
};

// All but the padded BGRA are drawn into directly, whatever their row
// order; 32-bit rows with gaps go through a working copy.
const Layout kLayouts[] = {
    {"BGR bottom-up, padded rows", api::PixelLayout::Bgr24, api::RowOrder::BottomUp, 5},
    {"BGRA bottom-up", api::PixelLayout::Bgra32, api::RowOrder::BottomUp, 0},
    {"BGRA top-down, padded rows", api::PixelLayout::Bgra32, api::RowOrder::TopDown, 8},
    {"BGR top-down", api::PixelLayout::Bgr24, api::RowOrder::TopDown, 0},
};

enum class Way { FrameByFrame, Worker };

std::vector<CallerImage> LibraryFrames(CallerImage display, CallerImage picture, const api::Options& options, Way way) {
  std::vector<CallerImage> frames;
  api::Result<api::Transition> run = api::Transition::Create(display.Wrap(), picture.Wrap(), options);
  EXPECT_TRUE(run) << run.Failure().message;
  if (!run) return frames;
  if (way == Way::FrameByFrame) {
    while (run->NextFrame()) frames.push_back(display);
    EXPECT_TRUE(run->Done());
  } else {
    EXPECT_TRUE(run->Start([&](const api::Frame&) { frames.push_back(display); }));
    EXPECT_TRUE(run->Wait());
  }
  EXPECT_EQ(static_cast<int32_t>(frames.size()), run->FrameCount());
  return frames;
}

// Effects of every family, at 24 and 32 bits, with those that draw random
// numbers or read the Picture's handle among them.
TEST(FramesMatchRendererTest, EveryLayoutAndWayGivesTheComponentsFrames) {
  struct Case {
    int32_t effect;
    int32_t width, height;
  };
  const Case cases[] = {{5, 13, 9},   {60, 13, 9},  {84, 10, 6},  {119, 13, 9}, {121, 10, 6}, {128, 13, 9},
                        {150, 13, 9}, {169, 10, 6}, {172, 13, 9}, {176, 10, 6}, {65, 11, 11}};
  for (const Case& c : cases) {
    api::Options options;
    options.effect = c.effect;
    options.seed = 7;
    options.pattern_seed = 12345;
    const Bitmap from = testing::PatternBitmap(c.width, c.height, PixelFormat::Bits24, 1);
    const Bitmap to = testing::PatternBitmap(c.width, c.height, PixelFormat::Bits24, 2);
    const std::vector<Bitmap> expected = ComponentFrames(from, to, options);
    ASSERT_EQ(expected.size(), 26u);
    for (const Layout& layout : kLayouts) {
      for (const Way way : {Way::FrameByFrame, Way::Worker}) {
        SCOPED_TRACE("effect " + std::to_string(c.effect) + ", " + layout.name +
                     (way == Way::Worker ? ", worker" : ", frame by frame"));
        std::vector<CallerImage> frames =
            LibraryFrames(CallerImage::From(from, layout.layout, layout.rows, layout.padding),
                          CallerImage::From(to, layout.layout, layout.rows, layout.padding), options, way);
        ExpectSameFrames(expected, frames);
      }
    }
  }
}

TEST(FramesMatchRendererTest, ClearingAndEasedFramesAsWell) {
  api::Options options;
  options.clear = true;
  options.clear_rgb = 0x102030;
  options.frames = 9;
  options.easing = api::Easing::EaseInOut;
  options.seed = 99;
  for (const int32_t effect : {12, 86, 168}) {
    options.effect = effect;
    const Bitmap from = testing::PatternBitmap(9, 7, PixelFormat::Bits24, 3);
    const Bitmap to = testing::PatternBitmap(9, 7, PixelFormat::Bits24, 4);
    const std::vector<Bitmap> expected = ComponentFrames(from, to, options);
    ASSERT_EQ(expected.size(), 9u);
    for (const Layout& layout : kLayouts) {
      SCOPED_TRACE("effect " + std::to_string(effect) + ", " + layout.name);
      std::vector<CallerImage> frames =
          LibraryFrames(CallerImage::From(from, layout.layout, layout.rows, layout.padding),
                        CallerImage::From(to, layout.layout, layout.rows, layout.padding), options, Way::FrameByFrame);
      ExpectSameFrames(expected, frames);
    }
  }
}

// The component draws a plan's frames in order and ends after the last,
// whatever Step says.
TEST(FramesMatchRendererTest, TheComponentRunsAPlanInsteadOfTheStep) {
  std::mutex mutex;
  std::vector<FrameArguments> seen;
  TVexaTransition transition([&](int32_t) -> FrameProcedure {
    return
        [&](FrameContext&, Bitmap&, const Bitmap&, int32_t, int32_t, int32_t PartW, int32_t PartH, int32_t Progress) {
          const std::lock_guard lock(mutex);
          seen.push_back({PartW, PartH, Progress});
        };
  });
  Bitmap display, picture(100, 50);
  BitmapSource display_source(display), picture_source(picture);
  transition.points.Display.Connect(display_source, 0);
  transition.points.Picture.Connect(picture_source, 0);
  transition.SetEffect(1);
  transition.SetStep(1);
  transition.SetFramePlan(FramePlan::Eased(5, Easing::EaseOut));

  dataflow::OpenEventGate();
  dataflow::Value nothing;
  transition.Input(TVexaTransition::doEffect, nothing, 0);
  transition.WaitForEnd();
  dataflow::CloseEventGate();

  const std::lock_guard lock(mutex);
  // The plan's 5 frames eased out over 100 x 50, not the 101 of step 1.
  std::vector<FrameArguments> expected;
  for (int32_t k = 0; k < 5; ++k) expected.push_back(FramePlan::Eased(5, Easing::EaseOut).Frame(k, 100, 50));
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(transition.Progress(), 0);
}

}  // namespace
}  // namespace orvanta
