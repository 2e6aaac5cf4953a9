// SPDX-License-Identifier: MIT
// Frames on demand against memcpy, effect by effect, and the throughput of
// on-demand frames on one thread against several.
//
//   bench_on_demand [--size WxH] [--plans N,N,...] [--effects LIST] [--repeats R] [--threads T]
//
// Defaults: 1920x1080, plans of 26, 100 and 1000 frames (linear: the
// 26-frame plan is the step-4 schedule), every effect, 5 repeats, 8 threads.
// For every effect and plan, frames 0, N/2 and N - 1 are drawn on demand:
// the starting picture copied into the Display, then the frame. Each is
// timed once right after the effect's first frame of the plan was asked for
// (cold: what a caller pays for an index it has not asked for before) and
// R times more (warm); the warm median is divided by the median of memcpy
// windows of one 32-bit frame taken before every effect. Then the last
// frame of each plan against its first, and per method of the catalogue
// (Direct, Collect, Replay) the worst and the median ratio. Last, frames on
// demand of a few effects on 1 and on T threads at once, each thread with
// its own Display: frames per second per thread, beside a memcpy per step
// on as many threads, which shows where memory bandwidth runs out. Last, the
// library's frame on demand from caller memory, rows top-down against
// bottom-up, for what the conversion between them costs.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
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
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double MemcpyMilliseconds(int width, int height) {
  const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  std::vector<uint8_t, PageAllocator<uint8_t>> source(bytes, 1), target(bytes, 2);
  return TimeRuns(51, [&] { std::memcpy(target.data(), source.data(), bytes); })[25];
}

const char* MethodName(OnDemandMethod method) {
  switch (method) {
    case OnDemandMethod::Direct: return "direct";
    case OnDemandMethod::Collect: return "collect";
    case OnDemandMethod::Replay: return "replay";
  }
  return "";
}

struct Options {
  int width = 1920, height = 1080;
  std::vector<int32_t> plans{26, 100, 1000};
  std::vector<int32_t> effects;
  int repeats = 5;
  int threads = 8;
};

std::vector<int32_t> ParseList(const std::string& text) {
  std::vector<int32_t> values;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(',', at);
    if (end == std::string::npos) end = text.size();
    const std::string item = text.substr(at, end - at);
    const std::size_t dash = item.find('-');
    const int32_t first = std::atoi(item.c_str());
    const int32_t last = dash == std::string::npos ? first : std::atoi(item.c_str() + dash + 1);
    for (int32_t value = first; value <= last; ++value) values.push_back(value);
    at = end + 1;
  }
  return values;
}

std::optional<Options> ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i], value = argv[i + 1];
    if (flag == "--size") {
      if (std::sscanf(value.c_str(), "%dx%d", &options.width, &options.height) != 2) return std::nullopt;
    } else if (flag == "--plans") {
      options.plans = ParseList(value);
    } else if (flag == "--effects") {
      options.effects = ParseList(value);
    } else if (flag == "--repeats") {
      options.repeats = std::max(1, std::atoi(value.c_str()));
    } else if (flag == "--threads") {
      options.threads = std::max(1, std::atoi(value.c_str()));
    } else {
      return std::nullopt;
    }
  }
  if (argc % 2 == 0) return std::nullopt;
  if (options.effects.empty()) {
    for (int32_t number = 1; number <= kEffectCount; ++number) options.effects.push_back(number);
  }
  return options;
}

// One frame on demand: the starting picture into the Display, then the
// frame.
struct FrameTimes {
  double cold_ms;
  double warm_ms;
};

class OnDemandTimer {
 public:
  OnDemandTimer(const EffectInfo& effect, int width, int height)
      : effect_(effect),
        from_(Gradient(width, height, effect.format, 11)),
        to_(Gradient(width, height, effect.format, 97)),
        display_(from_) {}

  FrameTimes Time(const FramePlan& plan, int32_t index, int repeats) {
    const auto draw = [&] {
      std::memcpy(display_.Bits().data(), from_.Bits().data(), from_.Bits().size());
      DrawFrameOnDemand(context_, effect_, plan, RunStart{}, index, display_, to_);
    };
    const double cold = TimeRuns(1, draw).front();
    const std::vector<double> warm = TimeRuns(repeats, draw);
    return {cold, warm[warm.size() / 2]};
  }

 private:
  const EffectInfo& effect_;
  const Bitmap from_, to_;
  Bitmap display_;
  FrameContext context_;
};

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

// Ratios to the memcpy gathered per method and over all effects.
struct Summary {
  std::vector<double> ratios, cold_ratios, last_over_first;
  double worst = 0, worst_cold = 0, worst_last_over_first = 0;
  int worst_effect = 0, worst_cold_effect = 0, worst_last_effect = 0;

  void Add(int number, double ratio, double cold_ratio) {
    ratios.push_back(ratio);
    cold_ratios.push_back(cold_ratio);
    if (ratio > worst) worst = ratio, worst_effect = number;
    if (cold_ratio > worst_cold) worst_cold = cold_ratio, worst_cold_effect = number;
  }
  void AddLastOverFirst(int number, double ratio) {
    last_over_first.push_back(ratio);
    if (ratio > worst_last_over_first) worst_last_over_first = ratio, worst_last_effect = number;
  }
  void Print(const char* what) const {
    if (ratios.empty()) return;
    std::printf("%-8s worst %6.2f (effect %d), median %5.2f; cold: worst %7.2f (effect %d), median %5.2f", what, worst,
                worst_effect, Median(ratios), worst_cold, worst_cold_effect, Median(cold_ratios));
    if (!last_over_first.empty()) {
      std::printf("; last / first frame: worst %5.2f (effect %d)", worst_last_over_first, worst_last_effect);
    }
    std::printf("\n");
  }
};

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
  const std::optional<Options> parsed = ParseOptions(argc, argv);
  if (!parsed) {
    std::fprintf(
        stderr, "usage: bench_on_demand [--size WxH] [--plans N,N,...] [--effects LIST] [--repeats R] [--threads T]\n");
    return 2;
  }
  const Options& options = *parsed;
  std::printf("%dx%d, one thread; ratios to one memcpy of a 32-bit frame (warm median of %d, cold first call)\n",
              options.width, options.height, options.repeats);
  std::printf("%4s  %-36s %7s", "no", "name", "method");
  for (const int32_t frames : options.plans) std::printf(" | %5d: first  middle   last  (cold last)", frames);
  std::printf(" | last/first\n");
  std::vector<double> memcpy_windows;
  std::map<std::string, Summary> summaries;
  for (const int32_t number : options.effects) {
    const std::optional<EffectInfo> effect = LookupEffect(number);
    if (!effect) continue;
    memcpy_windows.push_back(MemcpyMilliseconds(options.width, options.height));
    const double memcpy_ms = Median(memcpy_windows);
    OnDemandTimer timer(*effect, options.width, options.height);
    std::printf("%4d  %-36.36s %7s", number, std::string(effect->name).c_str(), MethodName(effect->on_demand.method));
    double first_of_longest = 0, last_of_longest = 0;
    for (const int32_t frames : options.plans) {
      const FramePlan plan = FramePlan::Eased(frames, Easing::Linear);
      const int32_t count = plan.FrameCount();
      std::printf(" |      ");
      FrameTimes last{};
      for (const int32_t index : {0, count / 2, count - 1}) {
        const FrameTimes times = timer.Time(plan, index, options.repeats);
        std::printf(" %6.2f", times.warm_ms / memcpy_ms);
        for (const char* group : {"all", MethodName(effect->on_demand.method)}) {
          summaries[group].Add(number, times.warm_ms / memcpy_ms, times.cold_ms / memcpy_ms);
        }
        if (index == 0) first_of_longest = times.warm_ms;
        last = times;
      }
      std::printf("  (%8.2f)", last.cold_ms / memcpy_ms);
      last_of_longest = last.warm_ms;
    }
    const double last_over_first = last_of_longest / first_of_longest;
    for (const char* group : {"all", MethodName(effect->on_demand.method)}) {
      summaries[group].AddLastOverFirst(number, last_over_first);
    }
    std::printf(" | %6.2f\n", last_over_first);
    std::fflush(stdout);
  }
  std::printf("\nmemcpy of a 32-bit frame: median %.3f ms over %zu windows (%.3f to %.3f)\n", Median(memcpy_windows),
              memcpy_windows.size(), *std::min_element(memcpy_windows.begin(), memcpy_windows.end()),
              *std::max_element(memcpy_windows.begin(), memcpy_windows.end()));
  std::printf("frames 0, N/2 and N - 1 of the plans of");
  for (const int32_t frames : options.plans) std::printf(" %d", frames);
  std::printf(" frames; last / first is of the plan of %d\n", options.plans.back());
  for (const char* group : {"direct", "collect", "replay", "all"}) summaries[group].Print(group);

  const FramePlan plan = FramePlan::Steps(4);
  std::printf("\nframes on demand per second per thread, step 4, 1 thread against %d (and their ratio)\n",
              options.threads);
  const double memcpy_one = MemcpysPerSecondPerThread(options.width, options.height, 1);
  const double memcpy_many = MemcpysPerSecondPerThread(options.width, options.height, options.threads);
  std::printf("      %-36s %9.1f %9.1f  (%.2f)\n", "memcpy of a 32-bit frame", memcpy_one, memcpy_many,
              memcpy_many / memcpy_one);
  for (const int number : {5, 84, 119, 132, 144, 169}) {
    const EffectInfo effect = *LookupEffect(number);
    const double one = FramesPerSecondPerThread(effect, plan, options.width, options.height, 1);
    const double many = FramesPerSecondPerThread(effect, plan, options.width, options.height, options.threads);
    std::printf("%4d  %-36s %9.1f %9.1f  (%.2f)\n", number, std::string(effect.name).c_str(), one, many, many / one);
  }

  std::printf("\nthe library's frame on demand from BGRA memory, ms: rows top-down, bottom-up\n");
  for (const int number : {5, 84, 169}) {
    const EffectInfo effect = *LookupEffect(number);
    std::printf("%4d  %-36s %9.3f %9.3f\n", number, std::string(effect.name).c_str(),
                LibraryFrameMilliseconds(number, options.width, options.height, api::RowOrder::TopDown),
                LibraryFrameMilliseconds(number, options.width, options.height, api::RowOrder::BottomUp));
  }
  return 0;
}
