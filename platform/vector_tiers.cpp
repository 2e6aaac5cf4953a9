// SPDX-License-Identifier: MIT
#include "platform/vector_tiers.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace orvanta {
namespace {

// Indexed by VectorTier.
constexpr std::array<std::string_view, 3> kTierNames = {"portable", "sse", "avx2"};
static_assert(kTierNames.size() == static_cast<std::size_t>(VectorTier::Avx2) + 1);

struct Tiers {
  VectorTier processor = VectorTier::Portable;
  VectorTier active = VectorTier::Portable;
  // An SSE processor may lack SSSE3 (the first x86-64 ones did); every AVX2
  // one has it.
  bool ssse3 = false;
};

Tiers Detect() {
  Tiers tiers;
#if defined(ORVANTA_X86_64)
  // A library may be asked from a program's static constructors, before the
  // ones that would otherwise have asked the processor.
  __builtin_cpu_init();
  tiers.processor = __builtin_cpu_supports("avx2") ? VectorTier::Avx2 : VectorTier::Sse;
  tiers.ssse3 = __builtin_cpu_supports("ssse3");
#endif
  tiers.active = tiers.processor;
  if (const char* asked = std::getenv("ORVANTA_SIMD")) {
    if (const std::optional<VectorTier> named = VectorTierNamed(asked)) {
      tiers.active = std::min(*named, tiers.processor);
    }
  }
  return tiers;
}

const Tiers& DetectedTiers() {
  static const Tiers tiers = Detect();
  return tiers;
}

}  // namespace

VectorTier ProcessorVectorTier() { return DetectedTiers().processor; }

VectorTier ActiveVectorTier() { return DetectedTiers().active; }

bool HasSse2() { return DetectedTiers().active >= VectorTier::Sse; }

bool HasSsse3() { return HasSse2() && DetectedTiers().ssse3; }

bool HasAvx2() { return DetectedTiers().active >= VectorTier::Avx2; }

std::string_view VectorTierName(VectorTier tier) { return kTierNames[static_cast<std::size_t>(tier)]; }

std::optional<VectorTier> VectorTierNamed(std::string_view name) {
  const auto found = std::find(kTierNames.begin(), kTierNames.end(), name);
  if (found == kTierNames.end()) return std::nullopt;
  return static_cast<VectorTier>(found - kTierNames.begin());
}

}  // namespace orvanta
