// SPDX-License-Identifier: MIT
#include "engine/luma_frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

#include "platform/row_split.h"
#include "platform/vector_intrinsics.h"

// The shares are computed in single precision, each operation as written,
// so that the vector paths and the portable one agree to the bit: no
// multiply and add fused into one, which GCC does not do in ISO C++ and
// Clang is told here not to.
#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#endif

namespace orvanta {
namespace {

constexpr int32_t kWhole = 1 << 14;  // a share of 1

// smoothstep of t = d / span, d from 0 to span, in 16384ths.
int32_t Smoothstep(int64_t d, int64_t span) {
  const auto t = static_cast<uint64_t>((d << 16) / span);  // 0 to 65535
  const uint64_t cubic = (t * t * ((uint64_t{3} << 16) - 2 * t)) >> 32;
  return static_cast<int32_t>((cubic + 2) >> 2);
}

int32_t LumaAt(const LumaMap& map, std::size_t i, bool invert) { return invert ? 65535 - map.luma[i] : map.luma[i]; }

// The mix of a run of bytes whose weights are given byte by byte:
// out += (2 (in - out) w + 2^14) >> 15, which is (in - out) w / 16384
// rounded, and exactly `in` at w = 16384.
void MixBytesPortable(uint8_t* out, const uint8_t* in, const uint16_t* weights, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const int32_t difference = 2 * (in[i] - out[i]);
    out[i] = static_cast<uint8_t>(out[i] + ((difference * weights[i] + (1 << 14)) >> 15));
  }
}

#if defined(ORVANTA_SSE_PATHS)
// Eight bytes at a time: SSSE3's rounding multiply of 16-bit lanes is the
// formula above.
ORVANTA_TARGET_SSSE3 std::size_t MixBytesSsse3(uint8_t* out, const uint8_t* in, const uint16_t* weights,
                                               std::size_t count) {
  const __m128i zero = _mm_setzero_si128();
  std::size_t i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m128i old_bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
    const __m128i new_bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    __m128i halves[2];
    for (int half = 0; half < 2; ++half) {
      const __m128i old_words = half == 0 ? _mm_unpacklo_epi8(old_bytes, zero) : _mm_unpackhi_epi8(old_bytes, zero);
      const __m128i new_words = half == 0 ? _mm_unpacklo_epi8(new_bytes, zero) : _mm_unpackhi_epi8(new_bytes, zero);
      const __m128i difference = _mm_sub_epi16(new_words, old_words);
      const __m128i weight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + i + 8 * half));
      halves[half] = _mm_add_epi16(old_words, _mm_mulhrs_epi16(_mm_add_epi16(difference, difference), weight));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(halves[0], halves[1]));
  }
  return i;
}
#endif

#if defined(ORVANTA_X86_64)
// Sixteen at a time with AVX2's.
[[gnu::target("avx2")]] std::size_t MixBytesAvx2(uint8_t* out, const uint8_t* in, const uint16_t* weights,
                                                 std::size_t count) {
  std::size_t i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m256i old_words = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i)));
    const __m256i new_words = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)));
    const __m256i difference = _mm256_sub_epi16(new_words, old_words);
    const __m256i weight = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + i));
    const __m256i mixed =
        _mm256_add_epi16(old_words, _mm256_mulhrs_epi16(_mm256_add_epi16(difference, difference), weight));
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(mixed, mixed), 0b1000);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm256_castsi256_si128(packed));
  }
  return i;
}
#endif

void MixBytes(uint8_t* out, const uint8_t* in, const uint16_t* weights, std::size_t count) {
  std::size_t done = 0;
#if defined(ORVANTA_X86_64)
  if (HasAvx2()) done = MixBytesAvx2(out, in, weights, count);
#endif
#if defined(ORVANTA_SSE_PATHS)
  if (done == 0 && HasSsse3()) done = MixBytesSsse3(out, in, weights, count);
#endif
  MixBytesPortable(out + done, in + done, weights + done, count - done);
}

// The share of an exact map's pixel, `d` = position - luma, in 16384ths:
// the curve in single precision, each step as the vector paths take it.
struct ExactCurve {
  int32_t softness;
  float inverse;  // 1 / softness

  explicit ExactCurve(int32_t s) : softness(s), inverse(s > 0 ? 1.0f / static_cast<float>(s) : 0.0f) {}

  uint16_t Share(int32_t d) const {
    if (softness == 0) return d >= 0 ? kWhole : 0;
    const float t = std::min(std::max(static_cast<float>(d) * inverse, 0.0f), 1.0f);
    const float curve = t * t * (3.0f - (t + t));
    return static_cast<uint16_t>(static_cast<int32_t>(curve * 16384.0f + 0.5f));
  }
};

void ExactSharesPortable(const uint16_t* luma, std::size_t count, int32_t position, bool invert,
                         const ExactCurve& curve, uint16_t* shares) {
  for (std::size_t i = 0; i < count; ++i) {
    const int32_t value = invert ? 65535 - luma[i] : luma[i];
    shares[i] = curve.Share(position - value);
  }
}

#if defined(ORVANTA_X86_64)
// Eight shares at a time, as ExactCurve::Share, as 16-bit lanes.
[[gnu::target("avx2")]] inline __m128i ExactSharesAvx2(const uint16_t* luma, int32_t position, bool invert,
                                                       const ExactCurve& curve) {
  __m256i value = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(luma)));
  if (invert) value = _mm256_sub_epi32(_mm256_set1_epi32(65535), value);
  const __m256i d = _mm256_sub_epi32(_mm256_set1_epi32(position), value);
  __m256i share;
  if (curve.softness == 0) {
    share = _mm256_andnot_si256(_mm256_cmpgt_epi32(_mm256_setzero_si256(), d), _mm256_set1_epi32(kWhole));
  } else {
    const __m256 t = _mm256_min_ps(
        _mm256_max_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(d), _mm256_set1_ps(curve.inverse)), _mm256_setzero_ps()),
        _mm256_set1_ps(1.0f));
    const __m256 cubic = _mm256_mul_ps(_mm256_mul_ps(t, t), _mm256_sub_ps(_mm256_set1_ps(3.0f), _mm256_add_ps(t, t)));
    share = _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(cubic, _mm256_set1_ps(16384.0f)), _mm256_set1_ps(0.5f)));
  }
  return _mm_packus_epi32(_mm256_castsi256_si128(share), _mm256_extracti128_si256(share, 1));
}

// Eight four-byte pixels mixed by their eight shares, each share spread
// over its pixel's bytes in the order the in-lane unpacking takes them.
[[gnu::target("avx2")]] inline void MixEightPixels4Avx2(uint8_t* out, const uint8_t* in, __m128i shares) {
  const __m256i pairs = _mm256_set_m128i(_mm_unpackhi_epi16(shares, shares), _mm_unpacklo_epi16(shares, shares));
  const __m256i zero = _mm256_setzero_si256();
  const __m256i old_bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out));
  const __m256i new_bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
  __m256i mixed[2];
  for (int half = 0; half < 2; ++half) {
    const __m256i weight = half == 0 ? _mm256_unpacklo_epi32(pairs, pairs) : _mm256_unpackhi_epi32(pairs, pairs);
    const __m256i old_words = half == 0 ? _mm256_unpacklo_epi8(old_bytes, zero) : _mm256_unpackhi_epi8(old_bytes, zero);
    const __m256i new_words = half == 0 ? _mm256_unpacklo_epi8(new_bytes, zero) : _mm256_unpackhi_epi8(new_bytes, zero);
    const __m256i difference = _mm256_sub_epi16(new_words, old_words);
    mixed[half] = _mm256_add_epi16(old_words, _mm256_mulhrs_epi16(_mm256_add_epi16(difference, difference), weight));
  }
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_packus_epi16(mixed[0], mixed[1]));
}

// An exact map's four-byte pixels weighed and mixed in one pass. Returns
// the pixels done.
[[gnu::target("avx2")]] std::size_t MixExact4Avx2(uint8_t* out, const uint8_t* in, const uint16_t* luma,
                                                  std::size_t count, int32_t position, bool invert,
                                                  const ExactCurve& curve) {
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    MixEightPixels4Avx2(out + 4 * i, in + 4 * i, ExactSharesAvx2(luma + i, position, invert, curve));
  }
  return i;
}

[[gnu::target("avx2")]] std::size_t MixPixels4Avx2(uint8_t* out, const uint8_t* in, const uint16_t* shares,
                                                   std::size_t count) {
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    MixEightPixels4Avx2(out + 4 * i, in + 4 * i, _mm_loadu_si128(reinterpret_cast<const __m128i*>(shares + i)));
  }
  return i;
}
#endif

// Pixels of `bytes` bytes mixed by their shares.
void MixPixels(uint8_t* out, const uint8_t* in, const uint16_t* shares, std::size_t count, std::size_t bytes) {
  std::size_t done = 0;
#if defined(ORVANTA_X86_64)
  if (bytes == 4 && HasAvx2()) done = MixPixels4Avx2(out, in, shares, count);
#endif
  uint16_t byte_weights[LumaMap::kBlockPixels * 4];
  const std::size_t left = count - done;
  for (std::size_t x = 0; x < left; ++x) {
    for (std::size_t c = 0; c < bytes; ++c) byte_weights[x * bytes + c] = shares[done + x];
  }
  MixBytes(out + done * bytes, in + done * bytes, byte_weights, left * bytes);
}

// An exact map's pixels weighed and mixed.
void MixExact(uint8_t* out, const uint8_t* in, const uint16_t* luma, std::size_t count, std::size_t bytes,
              int32_t position, bool invert, const ExactCurve& curve) {
  std::size_t done = 0;
#if defined(ORVANTA_X86_64)
  if (bytes == 4 && HasAvx2()) done = MixExact4Avx2(out, in, luma, count, position, invert, curve);
#endif
  uint16_t shares[LumaMap::kBlockPixels];
  ExactSharesPortable(luma + done, count - done, position, invert, curve, shares);
  MixPixels(out + done * bytes, in + done * bytes, shares, count - done, bytes);
}

}  // namespace

LumaTimes TimesOf(const LumaSettings& settings) {
  const double softness = std::clamp(settings.softness, 0.0, 1.0);
  const double position = std::clamp(settings.position, 0.0, 1.0);
  return {static_cast<int32_t>(std::lround(65535.0 * position * (1.0 + softness))),
          static_cast<int32_t>(std::lround(65535.0 * softness))};
}

int32_t LumaShare(const LumaTimes& times, int32_t luma, int32_t edge) {
  // The stretch over which the pixel turns: from `start` for `span`.
  if (edge == 0) return ExactCurve(times.softness).Share(times.position - luma);
  const int64_t start = luma - edge / 2, span = int64_t{edge} + times.softness;
  const int64_t d = times.position - start;
  if (d < 0 || (d == 0 && span > 0)) return 0;
  if (d >= span) return kWhole;
  const int32_t curve = Smoothstep(d, span);
  // Straight over the edge's own crossing, bending to the curve as the
  // softness takes over: the curve's part of the stretch is its weight.
  const auto straight = static_cast<int32_t>(((d << 16) / span + 2) >> 2);
  return straight + static_cast<int32_t>((times.softness * int64_t{curve - straight}) / span);
}

void DrawLumaFrame(RasterContext& context, const LumaMap& map, const LumaSettings& settings, Bitmap& display,
                   const Bitmap& picture) {
  DrawLumaRows(context, map, settings,
               {display.Row(0), display.RowStep(), picture.Row(0), picture.RowStep(),
                static_cast<std::size_t>(display.BytesPerPixel())});
}

void DrawLumaRows(RasterContext& context, const LumaMap& map, const LumaSettings& settings, const LumaRows& rows) {
  const LumaTimes times = TimesOf(settings);
  const ExactCurve curve(times.softness);
  const bool invert = settings.invert;
  const int32_t W = map.W;
  const std::size_t bytes = rows.bytes;
  const int32_t blocks = map.BlocksPerRow();
  SplitRows(context.Threads(), map.H, W, [&](int32_t first_row, int32_t end_row) {
    uint16_t shares[LumaMap::kBlockPixels];
    // Rows in the order the memory holds them: upwards through memory, as
    // the processor's prefetchers follow best, for rows stored bottom-up.
    const bool upwards = rows.out_step < 0;
    for (int32_t row = first_row; row < end_row; ++row) {
      const int32_t y = upwards ? end_row - 1 - (row - first_row) : row;
      uint8_t* out = rows.out + y * rows.out_step;
      const uint8_t* in = rows.in + y * rows.in_step;
      const int32_t row_start = invert ? 65535 - map.row_end[y] : map.row_start[y];
      const int32_t row_end = invert ? 65535 - map.row_start[y] : map.row_end[y];
      if (times.position < row_start) continue;          // all old
      if (times.position >= row_end + times.softness) {  // all new
        std::memcpy(out, in, static_cast<std::size_t>(W) * bytes);
        continue;
      }
      // Runs of blocks wholly new are copied in one go.
      int32_t copy_from = 0, copy_to = 0;
      const auto flush = [&] {
        if (copy_to > copy_from) {
          std::memcpy(out + copy_from * bytes, in + copy_from * bytes,
                      static_cast<std::size_t>(copy_to - copy_from) * bytes);
        }
        copy_from = copy_to = 0;
      };
      for (int32_t block = 0; block < blocks; ++block) {
        const std::size_t b = static_cast<std::size_t>(y) * blocks + block;
        const int32_t start = invert ? 65535 - map.block_end[b] : map.block_start[b];
        const int32_t end = invert ? 65535 - map.block_start[b] : map.block_end[b];
        const int32_t first = block * LumaMap::kBlockPixels;
        const int32_t last = std::min(W, first + LumaMap::kBlockPixels);
        if (times.position >= end + times.softness) {  // all new
          if (copy_to != first) flush(), copy_from = first;
          copy_to = last;
          continue;
        }
        flush();
        if (times.position < start) continue;  // all old
        const auto count = static_cast<std::size_t>(last - first);
        const std::size_t pixel = static_cast<std::size_t>(y) * W + first;
        if (map.edge.empty()) {
          MixExact(out + first * bytes, in + first * bytes, map.luma.data() + pixel, count, bytes, times.position,
                   invert, curve);
          continue;
        }
        for (std::size_t x = 0; x < count; ++x) {
          shares[x] = static_cast<uint16_t>(LumaShare(times, LumaAt(map, pixel + x, invert), map.edge[pixel + x]));
        }
        MixPixels(out + first * bytes, in + first * bytes, shares, count, bytes);
      }
      flush();
    }
  });
}

std::vector<uint16_t> SoftenedLuma(const LumaMap& map, double softness, bool invert) {
  const int32_t s = TimesOf({.position = 0, .softness = softness}).softness;
  std::vector<uint16_t> values(map.luma.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    const double luma = LumaAt(map, i, invert);
    values[i] = static_cast<uint16_t>(std::lround((luma + s / 2.0) * 65535 / (65535 + s)));
  }
  return values;
}

}  // namespace orvanta
