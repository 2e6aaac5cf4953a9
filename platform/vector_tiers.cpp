// SPDX-License-Identifier: MIT
#include "platform/vector_tiers.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace orvanta {
namespace {

// Indexed by VectorTier.
constexpr std::array<std::string_view, 4> kTierNames = {"portable", "sse", "avx2", "avx512"};
static_assert(kTierNames.size() == static_cast<std::size_t>(VectorTier::Avx512) + 1);

}  // namespace

VectorSupport DetectVectorSupport() {
  VectorSupport support;
#if defined(ORVANTA_X86_64)
  // A library may be asked from a program's static constructors, before the
  // ones that would otherwise have asked the processor.
  __builtin_cpu_init();
  support.processor = __builtin_cpu_supports("avx2") ? VectorTier::Avx2 : VectorTier::Sse;
  if (support.processor == VectorTier::Avx2 && __builtin_cpu_supports("avx512bw") &&
      __builtin_cpu_supports("avx512vbmi")) {
    support.processor = VectorTier::Avx512;
  }
  support.ssse3 = __builtin_cpu_supports("ssse3");
#elif defined(ORVANTA_SSE_PATHS)
  // Compiled in: a WebAssembly engine without SIMD128 refuses the module.
  support.processor = VectorTier::Sse;
  support.ssse3 = true;
#endif
  support.active = support.processor;
  if (const char* asked = std::getenv("ORVANTA_SIMD")) {
    if (const std::optional<VectorTier> named = VectorTierNamed(asked)) {
      support.active = std::min(*named, support.processor);
    }
  }
  return support;
}

std::string_view VectorTierName(VectorTier tier) { return kTierNames[static_cast<std::size_t>(tier)]; }

std::optional<VectorTier> VectorTierNamed(std::string_view name) {
  const auto found = std::find(kTierNames.begin(), kTierNames.end(), name);
  if (found == kTierNames.end()) return std::nullopt;
  return static_cast<VectorTier>(found - kTierNames.begin());
}

}  // namespace orvanta
