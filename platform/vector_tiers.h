// SPDX-License-Identifier: MIT
#pragma once

// Which vector instructions the pixel kernels use, decided in this one place.
//
// Every kernel has one portable path, plain C++ that any processor runs and
// that also finishes what a vector path leaves over. On x86-64 some kernels
// add an SSE path (SSE2, which every x86-64 processor has, and SSSE3), an
// AVX2 path and, for byte-table lookups, an AVX-512 path, each giving the
// same bytes as the portable one. The processor is asked once, at the first
// question; setting ORVANTA_SIMD to portable, sse, avx2 or avx512 before
// that lowers the tier to the one named (never above what
// the processor has), so that each tier can be run, tested and timed on one
// machine. Any other value is ignored. WebAssembly built for SIMD128 with
// -mssse3 runs the SSE paths through Emscripten's headers, which map them
// onto SIMD128; every engine that loads such a module has it.

#include <cstdint>
#include <optional>
#include <string_view>

// ORVANTA_SSE_PATHS: the SSE2 and SSSE3 paths are built, the SSSE3 ones
// marked ORVANTA_TARGET_SSSE3. ORVANTA_X86_64: so are the AVX2 paths and
// those that move 64 bits at a time between vector and general registers,
// which only x86-64 can; 32-bit x86 takes the portable paths.
#if defined(__x86_64__)
#define ORVANTA_X86_64 1
#define ORVANTA_SSE_PATHS 1
#define ORVANTA_TARGET_SSSE3 [[gnu::target("ssse3")]]
#elif defined(__wasm_simd128__) && defined(__SSSE3__)
#define ORVANTA_SSE_PATHS 1
#define ORVANTA_TARGET_SSSE3
#endif

namespace orvanta {

// From least to most; each tier includes the ones below it. Avx512 adds
// AVX-512's byte permutes (AVX512BW and VBMI), which look bytes up in a
// 256-entry table 64 at a time.
enum class VectorTier : uint8_t { Portable, Sse, Avx2, Avx512 };

// What the processor has and the tier in use, found at the first question
// and fixed from then on.
struct VectorSupport {
  VectorTier processor = VectorTier::Portable;  // the highest it runs
  VectorTier active = VectorTier::Portable;     // the processor's, lowered by ORVANTA_SIMD
  // An SSE processor may lack SSSE3 (the first x86-64 ones did); every AVX2
  // one has it.
  bool ssse3 = false;
};
VectorSupport DetectVectorSupport();
// Inline, as are the questions below: kernels ask them row by row, and a
// load and a test cost less than a call.
inline const VectorSupport& DetectedVectorSupport() {
  static const VectorSupport support = DetectVectorSupport();
  return support;
}

inline VectorTier ProcessorVectorTier() { return DetectedVectorSupport().processor; }
inline VectorTier ActiveVectorTier() { return DetectedVectorSupport().active; }

// What a kernel asks before it takes a vector path: whether the tier in use
// includes that instruction set and the processor has it.
inline bool HasSse2() { return DetectedVectorSupport().active >= VectorTier::Sse; }
inline bool HasSsse3() { return HasSse2() && DetectedVectorSupport().ssse3; }
inline bool HasAvx2() { return DetectedVectorSupport().active >= VectorTier::Avx2; }
inline bool HasAvx512BytePermutes() { return DetectedVectorSupport().active >= VectorTier::Avx512; }

// "portable", "sse", "avx2" or "avx512", as ORVANTA_SIMD names them.
std::string_view VectorTierName(VectorTier tier);
std::optional<VectorTier> VectorTierNamed(std::string_view name);

}  // namespace orvanta
