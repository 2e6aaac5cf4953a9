// SPDX-License-Identifier: MIT
#include "bench/effect_bench.h"

// The effects whose frames are lists of thousands of rectangles turned into
// one region: speckles across and down, uneven shreds in one and in two
// directions, random squares and uneven blinds, each beside one frame's
// memcpy.
static const bool registered = (orvanta::bench::RegisterEffectBenchmarks({124, 126, 65, 100, 128, 139, 141}), true);
