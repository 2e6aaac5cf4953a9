// SPDX-License-Identifier: MIT
// Frames on demand of the effects whose frames build on the frames before,
// drawn on several threads at once: a test of its own, which the
// ThreadSanitizer run covers, apart from the single-threaded ones of
// test_on_demand_forms.cpp.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/catalogue.h"
#include "engine/frame_on_demand.h"
#include "platform/row_split.h"
#include "tests/support/bitmap_testing.h"

namespace orvanta {
namespace {

using testing::BitmapsEqual;
using testing::PatternBitmap;

// Two drawing threads at once, each with its own context whose row loops are
// split among three threads: the closed forms and the context's kept reveal
// history share nothing between callers, and their row passes write apart.
TEST(OnDemandThreads, FramesOnDemandOnRowThreadsFromTwoCallersAtOnceAreTheRunsFrames) {
  const FramePlan plan = FramePlan::Steps(6);
  constexpr int32_t kW = 48, kH = 36;
  struct Run {
    EffectInfo effect;
    Bitmap from, to;
    std::vector<Bitmap> frames;
  };
  std::vector<Run> runs;
  for (int32_t number = 1; number <= kEffectCount; ++number) {
    const EffectInfo effect = *LookupEffect(number);
    if (effect.on_demand.method == OnDemandMethod::Direct) continue;
    Run run{effect,
            PatternBitmap(kW, kH, effect.format, static_cast<uint32_t>(number)),
            PatternBitmap(kW, kH, effect.format, 500u + static_cast<uint32_t>(number)),
            {}};
    FrameContext in_order;
    Bitmap display = run.from;
    DrawFramesInOrder(in_order, effect, plan, RunStart{}, display, run.to,
                      [&](int32_t, const Bitmap& frame, const std::optional<std::string>&) {
                        run.frames.push_back(frame);
                        return true;
                      });
    runs.push_back(std::move(run));
  }
  std::atomic<int> wrong{0};
  const auto draw_all = [&](bool backwards) {
    RowThreads row_threads(3, 1);
    FrameContext context;
    context.SetThreads(&row_threads);
    for (const Run& run : runs) {
      const auto count = static_cast<int32_t>(run.frames.size());
      for (int32_t step = 0; step < count; ++step) {
        const int32_t index = backwards ? count - 1 - step : step;
        Bitmap drawn = run.from;
        if (DrawFrameOnDemand(context, run.effect, plan, RunStart{}, index, drawn, run.to) != std::nullopt ||
            !BitmapsEqual(run.frames[static_cast<std::size_t>(index)], drawn)) {
          ++wrong;
        }
      }
    }
  };
  std::thread forwards(draw_all, false), backwards(draw_all, true);
  forwards.join();
  backwards.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace orvanta
