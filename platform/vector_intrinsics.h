// SPDX-License-Identifier: MIT
#pragma once

// The intrinsics the vector paths are written with: x86's, or on
// WebAssembly Emscripten's SSE2 and SSSE3 over SIMD128 (vector_tiers.h).

#include "platform/vector_tiers.h"

#if defined(ORVANTA_X86_64)
#include <immintrin.h>
#elif defined(ORVANTA_SSE_PATHS)
#include <tmmintrin.h>
#endif
