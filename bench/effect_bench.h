#pragma once

#include <initializer_list>

namespace orvanta::bench {

// Registers, for each effect number, a benchmark that draws the frames of a
// whole run (step 4, no pause) at width x height and reports the time per
// frame, and once per process a benchmark that copies one 32-bit frame of
// the same size with memcpy, so both figures come from the same run.
void RegisterEffectBenchmarks(std::initializer_list<int> effects, int width = 1920, int height = 1080);

}  // namespace orvanta::bench
