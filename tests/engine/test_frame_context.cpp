// SPDX-License-Identifier: MIT
// What a frame context's cancel request does to drawing many frames.
#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/catalogue.h"
#include "engine/frame_context.h"
#include "engine/frame_on_demand.h"
#include "engine/frame_plan.h"
#include "tests/support/bitmap_testing.h"

namespace orvanta {
namespace {

// A frame on demand that draws the frames before it (a slide replays them,
// a shred collects their regions) stops before the first of them once its
// context is cancelled, says so and leaves the Display as it was; resumed,
// the context draws the run's frame again.
TEST(FrameContextTest, ACancelledContextDrawsNoFrameOfAReplayOrACollection) {
  for (const int32_t number : {3, 65}) {
    SCOPED_TRACE(number);
    const EffectInfo effect = *LookupEffect(number);
    const FramePlan plan = FramePlan::Steps(4);
    const Bitmap from = testing::PatternBitmap(40, 30, effect.format, 1);
    const Bitmap to = testing::PatternBitmap(40, 30, effect.format, 2);
    FrameContext context;
    Bitmap expected = from;
    DrawFramesInOrder(context, effect, plan, RunStart{}, expected, to,
                      [](int32_t index, const Bitmap&, const std::optional<std::string>&) { return index < 20; });

    context.Cancel();
    Bitmap display = from;
    EXPECT_EQ(DrawFrameOnDemand(context, effect, plan, RunStart{}, 20, display, to), "the drawing was cancelled");
    EXPECT_TRUE(testing::BitmapsEqual(from, display));

    context.Resume();
    EXPECT_EQ(DrawFrameOnDemand(context, effect, plan, RunStart{}, 20, display, to), std::nullopt);
    EXPECT_TRUE(testing::BitmapsEqual(expected, display));
  }
}

}  // namespace
}  // namespace orvanta
