// SPDX-License-Identifier: MIT
// Frames on demand against in-order runs and memcpy, effect by effect, and
// the throughput of on-demand frames on one thread against several.
//
//   bench_on_demand [WIDTH HEIGHT] [THREADS]      (default 1920 1080 8)
//
// For every effect of a step-4 plan: the in-order time per frame (whole runs
// from the old picture), the median over the plan's frames of one frame
// drawn on demand (the starting picture copied into the Display, then the
// frame), and their ratio to one memcpy of a 32-bit frame measured just
// before. Then frames on demand of a few effects drawn on 1 and on THREADS
// threads at once, each thread with its own Display: frames per second per
// thread, which stays level unless memory bandwidth runs out: a memcpy of a
// frame per step on as many threads shows where that limit lies. Last, the
// library's frame on demand from caller memory, rows top-down against
// bottom-up, for what the conversion between them costs.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bench/effect_bench.h"
#include "bench/repeat_timing.h"
#include "engine/catalogue.h"
#include "engine/frame_on_demand.h"
#include "engine/frame_plan.h"
#include "orvanta/orvanta.hpp"
#include "platform/page_allocator.h"

namespace orvanta::bench {
namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The median of `repeats` timed runs of `work`.
template <typename Work>
double MedianMilliseconds(int repeats, const Work& work) {
  return TimeRuns(repeats, work)[static_cast<std::size_t>(repeats) / 2];
}

double MemcpyMilliseconds(int width, int height) {
  const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  std::vector<uint8_t, PageAllocator<uint8_t>> source(bytes, 1), target(bytes, 2);
  return MedianMilliseconds(51, [&] { std::memcpy(target.data(), source.data(), bytes); });
}

struct Figures {
  double in_order_ms;
  double on_demand_ms;
};

Figures MeasureEffect(const EffectInfo& effect, const FramePlan& plan, int width, int height) {
  const Bitmap from = Gradient(width, height, effect.format, 11);
  const Bitmap to = Gradient(width, height, effect.format, 97);
  Bitmap display = from;
  FrameContext context;
  const double run_ms = MedianMilliseconds(3, [&] {
    std::memcpy(display.Bits().data(), from.Bits().data(), from.Bits().size());
    DrawFramesInOrder(context, effect, plan, RunStart{}, display, to, ToTheEnd);
  });
  std::vector<double> frames;
  for (int32_t index = 0; index < plan.FrameCount(); ++index) {
    frames.push_back(MedianMilliseconds(3, [&] {
      std::memcpy(display.Bits().data(), from.Bits().data(), from.Bits().size());
      DrawFrameOnDemand(context, effect, plan, RunStart{}, index, display, to);
    }));
  }
  return {run_ms / plan.FrameCount(), Median(frames)};
}

// Frames per second per thread with `threads` threads drawing frames on
// demand of one effect at once, for about half a second.
double FramesPerSecondPerThread(const EffectInfo& effect, const FramePlan& plan, int width, int height, int threads) {
  const Bitmap from = Gradient(width, height, effect.format, 11);
  const Bitmap to = Gradient(width, height, effect.format, 97);
  std::atomic<int64_t> frames{0};
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(500);
  const Clock::time_point start = Clock::now();
  std::vector<std::jthread> drawers;
  for (int thread = 0; thread < threads; ++thread) {
    drawers.emplace_back([&, thread] {
      Bitmap display = from;
      FrameContext context;
      for (int32_t index = thread; Clock::now() < end; index = (index + 7) % plan.FrameCount()) {
        std::memcpy(display.Bits().data(), from.Bits().data(), from.Bits().size());
        DrawFrameOnDemand(context, effect, plan, RunStart{}, index, display, to);
        ++frames;
      }
    });
  }
  drawers.clear();
  const double seconds = Milliseconds(Clock::now() - start) / 1000;
  return static_cast<double>(frames) / seconds / threads;
}

// The same for a plain memcpy of one 32-bit frame per step, each thread with
// its own pair of frames: the limit memory bandwidth sets.
double MemcpysPerSecondPerThread(int width, int height, int threads) {
  const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  std::atomic<int64_t> copies{0};
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(500);
  const Clock::time_point start = Clock::now();
  std::vector<std::jthread> copiers;
  for (int thread = 0; thread < threads; ++thread) {
    copiers.emplace_back([&] {
      std::vector<uint8_t, PageAllocator<uint8_t>> source(bytes, 1), target(bytes, 2);
      while (Clock::now() < end) {
        std::memcpy(target.data(), source.data(), bytes);
        ++copies;
      }
    });
  }
  copiers.clear();
  const double seconds = Milliseconds(Clock::now() - start) / 1000;
  return static_cast<double>(copies) / seconds / threads;
}

// The library's frame on demand from caller memory of 32-bit BGRA, top row
// first as GStreamer and most decoders hand it out, or bottom row first as
// the effects keep it: the median milliseconds of a middle frame.
double LibraryFrameMilliseconds(int32_t effect, int width, int height, api::RowOrder rows) {
  const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
  std::vector<uint8_t> from(bytes, 40), to(bytes, 200), out(bytes);
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  auto wrap = [&](std::vector<uint8_t>& memory) {
    return *api::Image::Wrap(memory.data(), memory.size(), width, height, stride, api::PixelLayout::Bgra32, rows);
  };
  api::Image from_image = wrap(from), to_image = wrap(to), out_image = wrap(out);
  api::Options options;
  options.effect = effect;
  options.frames = 26;
  const std::vector<double> times =
      TimeRuns(15, [&] { (void)api::DrawFrame(from_image, to_image, options, 13, out_image); });
  return times[times.size() / 2];
}

}  // namespace
}  // namespace orvanta::bench

int main(int argc, char** argv) {
  using namespace orvanta;
  using namespace orvanta::bench;
  const int width = argc > 2 ? std::atoi(argv[1]) : 1920;
  const int height = argc > 2 ? std::atoi(argv[2]) : 1080;
  const int threads = argc > 3 ? std::atoi(argv[3]) : 8;
  const FramePlan plan = FramePlan::Steps(4);
  std::printf("%dx%d, step 4 (%d frames), one thread\n", width, height, plan.FrameCount());
  std::printf("%4s  %-44s %7s %10s %10s %9s %9s\n", "no", "name", "method", "in-order", "on-demand", "memcpy", "ratio");
  std::vector<double> ratios;
  double worst = 0;
  int worst_effect = 0;
  for (int32_t number = 1; number <= kEffectCount; ++number) {
    const EffectInfo effect = *LookupEffect(number);
    const double memcpy_ms = MemcpyMilliseconds(width, height);
    const Figures figures = MeasureEffect(effect, plan, width, height);
    const double ratio = figures.on_demand_ms / memcpy_ms;
    const OnDemandMethod method = effect.on_demand;
    const char* method_name = method == OnDemandMethod::Direct    ? "direct"
                              : method == OnDemandMethod::Collect ? "collect"
                                                                  : "replay";
    std::printf("%4d  %-44.44s %7s %10.3f %10.3f %9.3f %9.2f\n", number, std::string(effect.name).c_str(), method_name,
                figures.in_order_ms, figures.on_demand_ms, memcpy_ms, ratio);
    ratios.push_back(ratio);
    if (ratio > worst) {
      worst = ratio;
      worst_effect = number;
    }
  }
  std::printf("worst ratio %.2f (effect %d), median ratio %.2f\n", worst, worst_effect, Median(ratios));

  std::printf("\nframes on demand per second per thread, 1 thread against %d (and their ratio)\n", threads);
  const double memcpy_one = MemcpysPerSecondPerThread(width, height, 1);
  const double memcpy_many = MemcpysPerSecondPerThread(width, height, threads);
  std::printf("      %-36s %9.1f %9.1f  (%.2f)\n", "memcpy of a 32-bit frame", memcpy_one, memcpy_many,
              memcpy_many / memcpy_one);
  for (const int number : {5, 84, 119, 144, 169}) {
    const EffectInfo effect = *LookupEffect(number);
    const double one = FramesPerSecondPerThread(effect, plan, width, height, 1);
    const double many = FramesPerSecondPerThread(effect, plan, width, height, threads);
    std::printf("%4d  %-36s %9.1f %9.1f  (%.2f)\n", number, std::string(effect.name).c_str(), one, many, many / one);
  }

  std::printf("\nthe library's frame on demand from BGRA memory, ms: rows top-down, bottom-up\n");
  for (const int number : {5, 84, 169}) {
    const EffectInfo effect = *LookupEffect(number);
    std::printf("%4d  %-36s %9.3f %9.3f\n", number, std::string(effect.name).c_str(),
                LibraryFrameMilliseconds(number, width, height, api::RowOrder::TopDown),
                LibraryFrameMilliseconds(number, width, height, api::RowOrder::BottomUp));
  }
  return 0;
}
