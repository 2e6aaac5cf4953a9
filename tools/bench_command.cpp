#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/catalogue.h"
#include "engine/frame_schedule.h"
#include "engine/frame_on_demand.h"
#include "engine/frame_plan.h"
#include "platform/bitmap.h"
#include "platform/page_allocator.h"
#include "platform/row_split.h"
#include "tools/arguments.h"
#include "tools/commands.h"
#include "tools/json.h"

namespace orvanta::cli {
namespace {

constexpr const char* kBenchUsage =
    "usage: orvanta-cli bench [--size WxH] [--effects LIST] [--step S] [--threads N] [--json FILE]\n"
    "LIST: effect numbers and ranges, such as 1-57,119,168-176 (default: every effect)";

constexpr int64_t kMaxSide = 16384;
constexpr int64_t kMaxThreads = 64;
// Each effect runs for at least this long, and the memcpy before it for a
// tenth of it, so that a median over repetitions means something.
constexpr std::chrono::duration<double> kEffectTime{0.5};
constexpr std::chrono::duration<double> kMemcpyTime{0.05};

struct BenchOptions {
  int32_t width = 1920, height = 1080;
  int32_t step = 4;
  int threads = 1;
  std::vector<int> effects;
  std::optional<std::string> json;
};

struct EffectFigures {
  int number;
  std::string_view name;
  double ms_per_frame;
  double memcpy_ms;
  double Ratio() const { return ms_per_frame / memcpy_ms; }
};

// "1-57,119,168-176": numbers and inclusive ranges of effect numbers.
std::optional<std::vector<int>> ParseEffectList(const std::string& text) {
  std::vector<int> effects;
  std::size_t begin = 0;
  while (begin <= text.size()) {
    const std::size_t comma = std::min(text.find(',', begin), text.size());
    const std::string item = text.substr(begin, comma - begin);
    const std::size_t dash = item.find('-', 1);
    const auto first = ParseInteger(item.substr(0, dash), 1, kEffectCount);
    const auto last = dash == std::string::npos ? first : ParseInteger(item.substr(dash + 1), 1, kEffectCount);
    if (!first || !last || *last < *first) return std::nullopt;
    for (int64_t number = *first; number <= *last; ++number) effects.push_back(static_cast<int>(number));
    begin = comma + 1;
  }
  return effects;
}

std::optional<Failure> ReadOptions(int argc, char** argv, BenchOptions& options) {
  Flags flags;
  if (auto failure = Flags::Parse(argc, argv, 2, {"size", "effects", "step", "threads", "json"}, flags)) {
    return failure;
  }
  if (const std::string* size = flags.Find("size")) {
    const auto parsed = ParseSize(*size, kMaxSide);
    if (!parsed) {
      return Failure{kExitUsage, "--size must be WxH with each side from 1 to " + std::to_string(kMaxSide) + ": " + *size};
    }
    options.width = parsed->first;
    options.height = parsed->second;
  }
  if (const std::string* step = flags.Find("step")) {
    const auto parsed = ParseInteger(*step, 1, 100);
    if (!parsed) return Failure{kExitUsage, "--step must be a whole number from 1 to 100: " + *step};
    options.step = static_cast<int32_t>(*parsed);
  }
  if (const std::string* threads = flags.Find("threads")) {
    const auto parsed = ParseInteger(*threads, 1, kMaxThreads);
    if (!parsed) {
      return Failure{kExitUsage, "--threads must be a whole number from 1 to " + std::to_string(kMaxThreads) + ": " +
                                     *threads};
    }
    options.threads = static_cast<int>(*parsed);
  }
  if (const std::string* list = flags.Find("effects")) {
    const auto parsed = ParseEffectList(*list);
    if (!parsed) return Failure{kExitUsage, "--effects must list numbers or ranges from 1 to 176: " + *list};
    options.effects = *parsed;
  } else {
    for (int number = 1; number <= kEffectCount; ++number) options.effects.push_back(number);
  }
  for (int number : options.effects) {
    if (LookupEffect(number)->proc == nullptr) {
      return Failure{kExitUsage, "effect " + std::to_string(number) + " is not built yet"};
    }
  }
  if (const std::string* json = flags.Find("json")) options.json = *json;
  return std::nullopt;
}

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// A picture whose bytes vary along rows and down columns, so that no effect
// meets a uniform block it could skip.
Bitmap Gradient(int32_t width, int32_t height, PixelFormat format, int salt) {
  Bitmap bitmap(width, height, format);
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = bitmap.Row(y);
    for (std::size_t i = 0; i < bitmap.Stride(); ++i) row[i] = static_cast<uint8_t>(i * 7 + static_cast<std::size_t>(y) * 3 + static_cast<std::size_t>(salt));
  }
  return bitmap;
}

// The median time of one memcpy of a 32-bit frame.
using FrameBytes = std::vector<uint8_t, PageAllocator<uint8_t>>;

double MemcpyMilliseconds(FrameBytes& target, const FrameBytes& source) {
  std::vector<double> times;
  const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(kMemcpyTime);
  do {
    const Clock::time_point start = Clock::now();
    std::memcpy(target.data(), source.data(), source.size());
    times.push_back(Milliseconds(Clock::now() - start));
  } while (Clock::now() < end || times.size() < 5);
  return Median(times);
}

// The median over whole runs of a run's time per frame. Each run starts
// from the old picture again; restoring it is not timed.
double EffectMilliseconds(const EffectInfo& info, const BenchOptions& options) {
  const Bitmap old_picture = Gradient(options.width, options.height, info.format, 11);
  const Bitmap picture = Gradient(options.width, options.height, info.format, 97);
  Bitmap display = old_picture;
  RowThreads threads(options.threads);
  const ScopedRowThreads selected(&threads);
  std::vector<double> per_frame;
  const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(kEffectTime);
  const FramePlan plan = FramePlan::Steps(options.step);
  do {
    std::memcpy(display.Bits().data(), old_picture.Bits().data(), old_picture.Bits().size());
    const Clock::time_point start = Clock::now();
    DrawFramesInOrder(info, plan, RunStart{}, display, picture, ToTheEnd);
    per_frame.push_back(Milliseconds(Clock::now() - start) / plan.FrameCount());
  } while (Clock::now() < end);
  return Median(per_frame);
}

std::string Json(const std::vector<EffectFigures>& figures, const EffectFigures& worst, double median_ratio,
                 const BenchOptions& options) {
  std::string json = "{\n  \"width\": " + std::to_string(options.width) + ", \"height\": " +
                     std::to_string(options.height) + ", \"step\": " + std::to_string(options.step) +
                     ", \"threads\": " + std::to_string(options.threads) + ",\n  \"effects\": [\n";
  char line[256];
  for (std::size_t i = 0; i < figures.size(); ++i) {
    const EffectFigures& effect = figures[i];
    std::snprintf(line, sizeof line, "    {\"number\": %d, \"name\": %s, \"ms_per_frame\": %.4f, \"memcpy_ms\": %.4f, \"ratio\": %.3f}%s\n",
                  effect.number, JsonString(effect.name).c_str(), effect.ms_per_frame, effect.memcpy_ms,
                  effect.Ratio(), i + 1 < figures.size() ? "," : "");
    json += line;
  }
  std::snprintf(line, sizeof line,
                "  ],\n  \"summary\": {\"worst_ratio\": %.3f, \"worst_number\": %d, \"worst_name\": %s, "
                "\"median_ratio\": %.3f}\n}\n",
                worst.Ratio(), worst.number, JsonString(worst.name).c_str(), median_ratio);
  return json + line;
}

std::optional<Failure> Bench(const BenchOptions& options) {
  const std::size_t frame_bytes = static_cast<std::size_t>(options.width) * static_cast<std::size_t>(options.height) * 4;
  // Page-aligned like pixel storage, so that the copy meets the same memory
  // layout as the effects do.
  FrameBytes memcpy_source(frame_bytes, 1), memcpy_target(frame_bytes, 2);
  std::vector<EffectFigures> figures;
  std::printf("%-6s %-36s %12s %10s %7s\n", "number", "name", "ms/frame", "memcpy ms", "ratio");
  for (int number : options.effects) {
    const EffectInfo info = *LookupEffect(number);
    const double memcpy_ms = MemcpyMilliseconds(memcpy_target, memcpy_source);
    const EffectFigures effect{number, info.name, EffectMilliseconds(info, options), memcpy_ms};
    figures.push_back(effect);
    std::printf("%-6d %-36.*s %12.3f %10.3f %7.2f\n", number, static_cast<int>(info.name.size()), info.name.data(),
                effect.ms_per_frame, effect.memcpy_ms, effect.Ratio());
    std::fflush(stdout);
  }
  const EffectFigures worst = *std::max_element(
      figures.begin(), figures.end(), [](const EffectFigures& a, const EffectFigures& b) { return a.Ratio() < b.Ratio(); });
  std::vector<double> ratios;
  for (const EffectFigures& effect : figures) ratios.push_back(effect.Ratio());
  const double median_ratio = Median(ratios);
  std::printf("worst ratio %.2f (effect %d, %.*s), median ratio %.2f\n", worst.Ratio(), worst.number,
              static_cast<int>(worst.name.size()), worst.name.data(), median_ratio);
  if (options.json) {
    std::ofstream out(*options.json);
    out << Json(figures, worst, median_ratio, options);
    if (!out.flush()) return Failure{kExitOutput, "cannot write " + *options.json};
  }
  return std::nullopt;
}

}  // namespace

int BenchCommand(int argc, char** argv) {
  BenchOptions options;
  std::optional<Failure> failure = ReadOptions(argc, argv, options);
  if (!failure) failure = Bench(options);
  if (!failure) return kExitOk;
  std::fprintf(stderr, "orvanta-cli bench: %s\n", failure->message.c_str());
  if (failure->exit_code == kExitUsage) std::fprintf(stderr, "%s\n", kBenchUsage);
  return failure->exit_code;
}

}  // namespace orvanta::cli
