// SPDX-License-Identifier: MIT
#include "bench/effect_bench.h"

// The effects that visit every pixel of a frame (pivots, fade, dissolve,
// random bars, channel mix) and the ones that move whole frames with block
// transfers (pushes, slide-outs, pixelate), each beside one frame's memcpy.
static const bool registered =
    (orvanta::bench::RegisterEffectBenchmarks({119, 120, 121, 122, 123, 129, 130, 131, 132, 133, 134,
                                               135, 136, 168, 169, 170, 171, 172, 173, 174, 175, 176}),
     true);
