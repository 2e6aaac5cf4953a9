// SPDX-License-Identifier: MIT
#include "bench/effect_bench.h"

#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/catalogue.h"
#include "engine/frame_on_demand.h"
#include "engine/frame_plan.h"
#include "platform/bitmap.h"
#include "platform/page_allocator.h"

namespace orvanta::bench {
namespace {

constexpr int32_t kStep = 4;

void MemcpyFrame(benchmark::State& state, int width, int height) {
  const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
  // Page-aligned like pixel storage, so that the copy meets the memory
  // layout the effects meet.
  std::vector<uint8_t, PageAllocator<uint8_t>> source(bytes, 1), target(bytes, 2);
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), bytes);
    // Makes the copied bytes count as used, so that the compiler cannot drop a copy whose result
    // is never read.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// Each iteration is one whole run from the old picture (restoring it is not
// timed), so every phase of the effect counts.
void EffectRun(benchmark::State& state, int number, int width, int height) {
  const std::optional<EffectInfo> info = LookupEffect(number);
  if (!info) {
    state.SkipWithError("no such effect");
    return;
  }
  const Bitmap old_picture = Gradient(width, height, info->format, 11);
  const Bitmap picture = Gradient(width, height, info->format, 97);
  Bitmap display = old_picture;
  const FramePlan plan = FramePlan::Steps(kStep);
  FrameContext context;
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(display.Bits().data(), old_picture.Bits().data(), old_picture.Bits().size());
    state.ResumeTiming();
    DrawFramesInOrder(context, *info, plan, RunStart{}, display, picture, ToTheEnd);
    benchmark::ClobberMemory();
  }
  // Frames per second, beside the time of a whole run.
  state.SetItemsProcessed(state.iterations() * plan.FrameCount());
}

}  // namespace

Bitmap Gradient(int32_t width, int32_t height, PixelFormat format, int salt) {
  Bitmap bitmap(width, height, format);
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = bitmap.Row(y);
    // The sum wraps modulo 256. Row 0 with salt 11 begins 11, 18, 25; with salt 97 each byte is 86
    // further on, so the two pictures of a run differ in every byte.
    for (std::size_t i = 0; i < bitmap.Stride(); ++i) row[i] = static_cast<uint8_t>(i * 7 + y * 3 + salt);
  }
  return bitmap;
}

void RegisterEffectBenchmarks(std::initializer_list<int> effects, int width, int height) {
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  benchmark::RegisterBenchmark(("memcpy_frame/" + size).c_str(), MemcpyFrame, width, height)
      ->Unit(benchmark::kMillisecond);
  for (int number : effects) {
    const std::optional<EffectInfo> info = LookupEffect(number);
    // An unknown number is still registered, with ? for its name, and EffectRun then reports it as
    // an error.
    const std::string name =
        "effect_" + std::to_string(number) + "/" + size + "/" + (info ? std::string(info->name) : std::string("?"));
    benchmark::RegisterBenchmark(name.c_str(), EffectRun, number, width, height)->Unit(benchmark::kMillisecond);
  }
}

}  // namespace orvanta::bench
