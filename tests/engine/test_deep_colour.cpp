// SPDX-License-Identifier: MIT
// Every effect at 16 bits a channel against itself at 8: from pictures whose
// values are the 8-bit pictures' x 257, the effects that copy, stretch, turn
// and clip give exactly the 8-bit frames x 257, and the blends (Fade,
// Pixelate's cross-fade, Channel Mix), which keep the finer values, stay
// within one 8-bit step of the 8-bit frames; every 16-bit frame on demand is
// the in-order run's.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/catalogue.h"
#include "engine/frame_on_demand.h"
#include "engine/frame_plan.h"
#include "tests/support/bitmap_testing.h"

namespace orvanta {
namespace {

using testing::BitmapsEqual;
using testing::PatternBitmap;
using testing::Widened;

constexpr uint32_t kPatternSeed = 0x5EED0B17u;
constexpr uint32_t kStartSeed = 0x2468ACE1u;

// The effects that blend the Display toward the Picture.
bool Blends(int number) { return number == 119 || number == 168 || number == 172; }

// Every frame of a run, in order.
std::vector<Bitmap> RunFrames(const EffectInfo& effect, const FramePlan& plan, Bitmap display, const Bitmap& picture) {
  FrameContext context;
  std::vector<Bitmap> frames;
  DrawFramesInOrder(context, effect, plan, RunStart{std::nullopt, kStartSeed, kPatternSeed}, display, picture,
                    [&](int32_t, const Bitmap& frame, const std::optional<std::string>& failure) {
                      EXPECT_FALSE(failure) << *failure;
                      frames.push_back(frame);
                      return true;
                    });
  return frames;
}

// The largest difference of a 16-bit frame's channel from the 8-bit frame's
// x 257, the blend step's wrap-around counted the short way round.
int64_t LargestDeviation(const Bitmap& eight, const Bitmap& sixteen) {
  int64_t largest = 0;
  const int channels = HasFourthChannel(eight.Format()) ? 4 : 3;
  for (int32_t y = 0; y < eight.Height(); ++y) {
    for (int32_t x = 0; x < eight.Width(); ++x) {
      const uint64_t wide = sixteen.Pixel16At(x, y), narrow = Widened(eight).Pixel16At(x, y);
      for (int channel = 0; channel < channels; ++channel) {
        const int64_t apart = std::llabs(static_cast<int64_t>(wide >> (16 * channel) & 0xFFFF) -
                                         static_cast<int64_t>(narrow >> (16 * channel) & 0xFFFF));
        largest = std::max(largest, std::min(apart, 65536 - apart));
      }
    }
  }
  return largest;
}

struct RunShape {
  int32_t width, height, step;
};

// An odd size (padded three-channel rows) at a step that does not divide
// 100, so that the last frame overshoots, and an even one at a step that
// does, its last frame at 100 exactly.
constexpr RunShape kRuns[] = {{29, 17, 7}, {24, 14, 5}};

TEST(DeepColour, EveryEffectAtSixteenBitsIsItsEightBitFrames) {
  for (const RunShape& run : kRuns) {
    for (int number = 1; number <= kEffectCount; ++number) {
      SCOPED_TRACE(::testing::Message() << "effect " << number << " at " << run.width << " x " << run.height
                                        << ", step " << run.step);
      const EffectInfo effect = *LookupEffect(number);
      const FramePlan plan = FramePlan::Steps(run.step);
      const Bitmap display = PatternBitmap(run.width, run.height, effect.format, 1);
      const Bitmap picture = PatternBitmap(run.width, run.height, effect.format, 2);
      const std::vector<Bitmap> eight = RunFrames(effect, plan, display, picture);
      const std::vector<Bitmap> sixteen = RunFrames(effect, plan, Widened(display), Widened(picture));
      ASSERT_EQ(sixteen.size(), eight.size());
      for (std::size_t index = 0; index < eight.size(); ++index) {
        SCOPED_TRACE(::testing::Message() << "frame " << index);
        ASSERT_EQ(sixteen[index].Format(), AtDepth(effect.format, ChannelDepth::Bits16));
        if (Blends(number)) {
          // One frame drawn at 16 bits from the 8-bit run's frame before it
          // is within one 8-bit step of the 8-bit frame.
          const FrameArguments arguments = plan.Frame(static_cast<int32_t>(index), run.width, run.height);
          FrameContext context(kPatternSeed, kStartSeed);
          Bitmap one_frame = Widened(index == 0 ? display : eight[index - 1]);
          EXPECT_FALSE(DrawOneFrame(context, effect.proc, arguments, one_frame, Widened(picture)));
          ASSERT_LE(LargestDeviation(eight[index], one_frame), 257);
          // Over a run each 8-bit frame rounds down by up to a step more
          // than the 16-bit one, so the runs part by less than a step a
          // frame up to 100 percent. Past it a weight above 256 overshoots,
          // and where one run wraps past the end of the range and the
          // other does not, they part by up to the whole range: no bound.
          if (arguments.Progress <= 100) {
            ASSERT_LE(LargestDeviation(eight[index], sixteen[index]), 257 * static_cast<int64_t>(index + 1));
          }
        } else {
          ASSERT_TRUE(BitmapsEqual(Widened(eight[index]), sixteen[index]));
        }
      }
      for (int32_t index = 0; index < plan.FrameCount(); ++index) {
        FrameContext context;
        Bitmap on_demand = Widened(display);
        EXPECT_FALSE(DrawFrameOnDemand(context, effect, plan, RunStart{std::nullopt, kStartSeed, kPatternSeed}, index,
                                       on_demand, Widened(picture)));
        ASSERT_TRUE(BitmapsEqual(sixteen[static_cast<std::size_t>(index)], on_demand)) << "on demand, frame " << index;
      }
    }
  }
}

}  // namespace
}  // namespace orvanta
