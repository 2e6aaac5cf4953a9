// SPDX-License-Identifier: MIT
// The luma path: an effect's map the first time and from the cache after,
// and soft frames over a whole run beside Fade's frames of the same run.
#include <cstring>
#include <optional>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/effect_bench.h"
#include "engine/catalogue.h"
#include "engine/luma_frame.h"
#include "engine/luma_maps.h"
#include "platform/row_split.h"

namespace orvanta::bench {
namespace {

constexpr int32_t kFrames = 26;  // the run of step 4 that Fade's figures come from

LumaMaps::Key KeyOf(int effect, int32_t width, int32_t height, bool smooth = false) {
  return {effect, {width, height, FramePlan::Eased(kFrames, Easing::Linear), 0, 0}, smooth};
}

// A fresh cache each time: the map computed from nothing.
void FirstMap(benchmark::State& state, int effect, bool smooth) {
  RasterContext context;
  for (auto _ : state) {
    LumaMaps maps;
    benchmark::DoNotOptimize(maps.Map(context, KeyOf(effect, 1920, 1080, smooth)));
  }
  state.SetLabel(std::string(LookupEffect(effect)->name));
}

void CachedMap(benchmark::State& state) {
  RasterContext context;
  LumaMaps maps;
  const LumaMaps::Key key = KeyOf(84, 1920, 1080);
  maps.Map(context, key);
  for (auto _ : state) benchmark::DoNotOptimize(maps.Map(context, key));
}

// Every frame of the run, each drawn over the one before as Fade's are
// (effect_bench.h): a mix costs the same whatever the Display holds, and
// restoring the old picture before each frame would time the cache that
// the copy leaves rather than the frame. Reported per frame.
void SoftRun(benchmark::State& state, int32_t width, int32_t height, int threads, double softness) {
  std::optional<RowThreads> row_threads;
  if (threads > 1) row_threads.emplace(threads, 1);
  RasterContext context(row_threads ? &*row_threads : nullptr);
  LumaMaps maps;
  const auto map = maps.Map(context, KeyOf(84, width, height));
  const Bitmap old_picture = Gradient(width, height, PixelFormat::Bits32, 11);
  const Bitmap picture = Gradient(width, height, PixelFormat::Bits32, 97);
  Bitmap display = old_picture;
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(display.Bits().data(), old_picture.Bits().data(), old_picture.Bits().size());
    state.ResumeTiming();
    for (int32_t frame = 0; frame < kFrames; ++frame) {
      DrawLumaFrame(context, *map, {frame / (kFrames - 1.0), softness, false}, display, picture);
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}

const bool registered = [] {
  RegisterEffectBenchmarks({119});
  benchmark::RegisterBenchmark("luma_map_first/1920x1080/84", FirstMap, 84, false)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("luma_map_first/1920x1080/110", FirstMap, 110, false)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("luma_map_first/1920x1080/5", FirstMap, 5, false)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("luma_map_first_smooth/1920x1080/84", FirstMap, 84, true)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(2);
  benchmark::RegisterBenchmark("luma_map_cached/1920x1080/84", CachedMap)->Unit(benchmark::kMicrosecond);
  for (const double softness : {0.02, 0.1, 0.5}) {
    const std::string name = "soft_frame/1920x1080/84/threads:1/softness:" + std::to_string(softness).substr(0, 4);
    benchmark::RegisterBenchmark(name.c_str(), SoftRun, 1920, 1080, 1, softness)->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("soft_frame/3840x2160/84/threads:2/softness:0.1", SoftRun, 3840, 2160, 2, 0.1)
      ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
}  // namespace orvanta::bench
