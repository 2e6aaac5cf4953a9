// SPDX-License-Identifier: MIT
#pragma once

// Marks a function to be built twice, for AVX2 and for any x86-64, the
// processor's choice made when the program loads. That choice runs before
// ThreadSanitizer's runtime is ready and crashes it, so a ThreadSanitizer
// build keeps the plain version alone.
#if defined(__SANITIZE_THREAD__)
#define ORVANTA_AVX2_CLONES
#else
#define ORVANTA_AVX2_CLONES [[gnu::target_clones("avx2", "default")]]
#endif
