// SPDX-License-Identifier: MIT
// The closed forms that draw frame k of the effects whose frames build on the
// frames before: against in-order runs over long plans, plans whose last
// frames pass 100 percent more than once, long runs of equal extents and
// pictures of a pixel or two, with one context kept over the frames of every
// effect asked in any order (its reveal history filled, evicted and filled
// again); and the compounded blend against its steps applied one by one.

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/catalogue.h"
#include "engine/effects/compounded_blend.h"
#include "engine/effects/pixel_effects.h"
#include "engine/frame_on_demand.h"
#include "engine/reveal_history.h"
#include "tests/support/bitmap_testing.h"

namespace orvanta {
namespace {

using testing::BitmapsEqual;
using testing::PatternBitmap;

struct PlanCase {
  const char* what;
  FramePlan plan;
  int32_t W, H;
};

const PlanCase kPlans[] = {
    {"120 frames easing in and out", FramePlan::Eased(120, Easing::EaseInOut), 23, 14},
    {"step 4 at 64 x 48, where turns near rest reach back more than a frame", FramePlan::Steps(4), 64, 48},
    {"step 3, two frames past 100", FramePlan::Steps(3), 19, 11},
    {"300 frames easing in, long runs of equal extents", FramePlan::Eased(300, Easing::EaseIn), 12, 9},
    {"60 frames easing out, wide and low", FramePlan::Eased(60, Easing::EaseOut), 97, 5},
    {"a picture of 2 x 3", FramePlan::Eased(40, Easing::Linear), 2, 3},
    {"a picture of one pixel", FramePlan::Steps(7), 1, 1},
};

TEST(OnDemandForms, EveryFrameOfEveryEffectThatBuildsOnEarlierFramesIsTheRunsFrame) {
  for (const PlanCase& c : kPlans) {
    // One context for every effect and frame of the case, as an editor keeps
    // one: frames of several runs, in any order.
    FrameContext on_demand;
    for (int32_t number = 1; number <= kEffectCount; ++number) {
      const EffectInfo effect = *LookupEffect(number);
      if (effect.on_demand.method == OnDemandMethod::Direct) continue;
      SCOPED_TRACE(std::string(c.what) + ", effect " + std::to_string(number));
      const RunStart start{number % 3 == 0 ? std::optional<Color>(0x336699) : std::nullopt,
                           0x9E3779B9u * static_cast<uint32_t>(number), 1000u + static_cast<uint32_t>(number)};
      const Bitmap from = PatternBitmap(c.W, c.H, effect.format, 2 * static_cast<uint32_t>(number));
      const Bitmap to = PatternBitmap(c.W, c.H, effect.format, 2 * static_cast<uint32_t>(number) + 1);
      std::vector<Bitmap> frames;
      FrameContext in_order;
      Bitmap display = from;
      DrawFramesInOrder(in_order, effect, c.plan, start, display, to,
                        [&](int32_t, const Bitmap& frame, const std::optional<std::string>&) {
                          frames.push_back(frame);
                          return true;
                        });
      std::vector<int32_t> order(frames.size());
      std::iota(order.begin(), order.end(), 0);
      std::shuffle(order.begin(), order.end(), std::mt19937(static_cast<uint32_t>(number)));
      for (const int32_t index : order) {
        Bitmap drawn = from;
        ASSERT_EQ(DrawFrameOnDemand(on_demand, effect, c.plan, start, index, drawn, to), std::nullopt);
        ASSERT_TRUE(BitmapsEqual(frames[static_cast<std::size_t>(index)], drawn)) << "frame " << index;
      }
    }
  }
}

TEST(OnDemandForms, TheRevealHistoryKeepsTwoRunsAndNoMapBeyondItsBound) {
  RevealHistory history;
  const auto key = [](int32_t W, uint32_t seed) {
    return RevealHistory::Key{nullptr, W, 10, FramePlan::Steps(4), seed, 0};
  };
  for (const uint32_t seed : {1u, 2u, 3u}) history.RunFor(key(10, seed)).collected = 5;
  EXPECT_EQ(history.Bytes(), 2 * 10 * 10 * sizeof(uint16_t));
  EXPECT_EQ(history.RunFor(key(10, 3)).collected, 5);  // kept
  EXPECT_EQ(history.RunFor(key(10, 1)).collected, 0);  // evicted, started afresh
  const int32_t too_wide = static_cast<int32_t>(RevealHistory::kMostBytes / (10 * sizeof(uint16_t))) + 1;
  history.RunFor(key(too_wide, 4)).collected = 5;
  EXPECT_EQ(history.RunFor(key(too_wide, 4)).collected, 0);  // never kept
  EXPECT_EQ(history.Bytes(), 2 * 10 * 10 * sizeof(uint16_t));
}

// Frames of blend steps with these weights for the four bytes.
struct BlendCase {
  const char* what;
  std::vector<ByteWeights> frames;
};

std::vector<ByteWeights> Rising(int32_t count, int32_t from, int32_t to, const ByteWeights& mask) {
  std::vector<ByteWeights> frames;
  for (int32_t frame = 0; frame < count; ++frame) {
    const int32_t weight = from + (to - from) * frame / std::max(count - 1, 1);
    ByteWeights weights{};
    for (std::size_t byte = 0; byte < weights.size(); ++byte) weights[byte] = mask[byte] * weight;
    frames.push_back(weights);
  }
  return frames;
}

std::vector<ByteWeights> Then(std::vector<ByteWeights> frames, const std::vector<ByteWeights>& more) {
  frames.insert(frames.end(), more.begin(), more.end());
  return frames;
}

TEST(OnDemandForms, TheCompoundedBlendIsItsStepsOneAfterTheOther) {
  const ByteWeights colours{1, 1, 1, 0};
  const BlendCase cases[] = {
      {"small weights only", Rising(40, 1, 20, colours)},
      {"one weight, neither near the identity nor of few values", {{100, 100, 100, 0}}},
      {"a weight of 256 closes every gap", Then(Rising(5, 10, 100, colours), {{256, 256, 256, 0}, {300, 300, 300, 0}})},
      {"past 256 with few gaps left", Then(Rising(30, 5, 250, colours), {{264, 264, 264, 0}, {295, 295, 295, 0}})},
      {"past 256 with every gap open", {{264, 264, 264, 0}, {270, 270, 270, 0}}},
      {"a weight below 0", {{40, 40, 40, 0}, {-30, -30, -30, 0}, {90, 90, 90, 0}}},
      {"each byte its own", Then(Rising(20, 3, 200, {1, 0, 0, 0}), {{256, 30, 0, 0}, {256, 256, 90, 0}})},
      {"every byte the same, the fourth too", Rising(12, 9, 240, {1, 1, 1, 1})},
  };
  // 70 pixels: the vector pass's 64-byte steps and the bytes after them.
  const Bitmap picture = PatternBitmap(70, 3, PixelFormat::Bits32, 1);
  const Bitmap start = PatternBitmap(70, 3, PixelFormat::Bits32, 2);
  RasterContext context;
  for (const BlendCase& c : cases) {
    SCOPED_TRACE(c.what);
    CompoundedBlend blend;
    for (const ByteWeights& weights : c.frames) blend.Then(weights);
    blend.Finish();
    Bitmap expected = start;
    for (std::size_t byte = 0; byte < expected.Bits().size(); ++byte) {
      uint8_t& d = expected.Bits()[byte];
      for (const ByteWeights& weights : c.frames) d = BlendStep(d, picture.Bits()[byte], weights[byte % 4]);
    }
    Bitmap fast = start, by_bytes = start;
    ApplyCompoundedBlend(context, blend, fast, picture);
    ApplyCompoundedBlendByBytes(context, blend, by_bytes, picture);
    EXPECT_TRUE(BitmapsEqual(expected, fast));
    EXPECT_TRUE(BitmapsEqual(expected, by_bytes));
  }
}

}  // namespace
}  // namespace orvanta
