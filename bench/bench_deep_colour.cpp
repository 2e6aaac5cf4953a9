// SPDX-License-Identifier: MIT
// A frame at 16 bits a channel against the same frame at 8, family by
// family: every effect's whole run (step 4) from the same pictures at both
// depths, the time per frame summed over the family's effects, the ratio,
// and the effect whose ratio is the largest. 16-bit pixels are twice the
// bytes, so a ratio near 2 is what the memory allows.
//
//   bench_deep_colour [WIDTH HEIGHT [RUNS [EFFECT...]]]   (1920 1080 3 by default)
//
// Effects named after RUNS are timed alone, one line each.
//
// Pin it to cores of its own (taskset -c); each figure is the median of
// RUNS runs.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/effect_bench.h"
#include "bench/repeat_timing.h"
#include "engine/catalogue.h"
#include "engine/frame_on_demand.h"
#include "engine/frame_plan.h"

namespace {

using namespace orvanta;

// Milliseconds per frame of the effect's run at the depth, the median of
// `runs` whole runs from the old picture.
double FrameMilliseconds(const EffectInfo& effect, ChannelDepth depth, int32_t width, int32_t height, int runs) {
  Bitmap old_picture = bench::Gradient(width, height, effect.format, 11);
  Bitmap picture = bench::Gradient(width, height, effect.format, 97);
  old_picture.SetFormat(AtDepth(effect.format, depth));
  picture.SetFormat(AtDepth(effect.format, depth));
  Bitmap display = old_picture;
  const FramePlan plan = FramePlan::Steps(4);
  FrameContext context;
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    std::memcpy(display.Bits().data(), old_picture.Bits().data(), old_picture.Bits().size());
    times.push_back(
        bench::TimeRuns(1,
                        [&] { DrawFramesInOrder(context, effect, plan, RunStart{}, display, picture, ToTheEnd); })[0] /
        plan.FrameCount());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

struct FamilyTimes {
  double eight = 0, sixteen = 0;
  double worst_ratio = 0;
  int worst_effect = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const int32_t width = argc > 2 ? std::atoi(argv[1]) : 1920;
  const int32_t height = argc > 2 ? std::atoi(argv[2]) : 1080;
  const int runs = argc > 3 ? std::atoi(argv[3]) : 3;
  if (argc > 4) {
    for (int argument = 4; argument < argc; ++argument) {
      const EffectInfo effect = *LookupEffect(std::atoi(argv[argument]));
      const double eight = FrameMilliseconds(effect, ChannelDepth::Bits8, width, height, runs);
      const double sixteen = FrameMilliseconds(effect, ChannelDepth::Bits16, width, height, runs);
      std::printf("%3d %-44s %8.3f %8.3f %6.2f\n", effect.number, std::string(effect.name).c_str(), eight, sixteen,
                  sixteen / eight);
    }
    return 0;
  }
  std::map<std::string, FamilyTimes> families;
  for (int number = 1; number <= kEffectCount; ++number) {
    const EffectInfo effect = *LookupEffect(number);
    const double eight = FrameMilliseconds(effect, ChannelDepth::Bits8, width, height, runs);
    const double sixteen = FrameMilliseconds(effect, ChannelDepth::Bits16, width, height, runs);
    FamilyTimes& family = families[std::string(FamilyName(effect.family))];
    family.eight += eight;
    family.sixteen += sixteen;
    if (sixteen / eight > family.worst_ratio) {
      family.worst_ratio = sixteen / eight;
      family.worst_effect = number;
    }
  }
  std::printf("%d x %d, the median of %d runs of step 4; milliseconds per frame summed over each family\n", width,
              height, runs);
  std::printf("%-44s %10s %10s %7s   %s\n", "family", "8-bit", "16-bit", "ratio", "largest ratio (effect)");
  for (const auto& [name, times] : families) {
    std::printf("%-44s %10.2f %10.2f %7.2f   %.2f (%d)\n", name.c_str(), times.eight, times.sixteen,
                times.sixteen / times.eight, times.worst_ratio, times.worst_effect);
  }
  return 0;
}
