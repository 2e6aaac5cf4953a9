// SPDX-License-Identifier: MIT
#pragma once

// Row loops written once, for the vectoriser, and built twice: for AVX2 and
// for any processor. CallOnBestTier<Loop>(arguments...) runs the AVX2 build
// where platform/vector_tiers.h allows it and the plain one everywhere else,
// so that ORVANTA_SIMD reaches these loops as it reaches the raster layer's.

#include <utility>

#include "platform/vector_tiers.h"

namespace orvanta::cli {

#if defined(ORVANTA_X86_64)
// Everything the loop calls is inlined here, and so compiled for AVX2.
template <auto kLoop, typename... Arguments>
[[gnu::target("avx2"), gnu::flatten]] void CallWithAvx2(Arguments&&... arguments) {
  kLoop(std::forward<Arguments>(arguments)...);
}
#endif

template <auto kLoop, typename... Arguments>
void CallOnBestTier(Arguments&&... arguments) {
#if defined(ORVANTA_X86_64)
  if (HasAvx2()) return CallWithAvx2<kLoop>(std::forward<Arguments>(arguments)...);
#endif
  kLoop(std::forward<Arguments>(arguments)...);
}

}  // namespace orvanta::cli
