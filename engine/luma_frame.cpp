// SPDX-License-Identifier: MIT
#include "engine/luma_frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

#include "platform/row_split.h"
#include "platform/vector_intrinsics.h"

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

// What a frame weighs its pixels with.
class Weigher {
 public:
  Weigher(const LumaMap& map, const LumaSettings& settings)
      : map_(map), times_(TimesOf(settings)), invert_(settings.invert) {
    // An exact map's shares depend on the pixel's time alone: looked up.
    if (map.edge.empty() && times_.softness > 0) {
      soft_.resize(static_cast<std::size_t>(times_.softness));
      for (int32_t d = 0; d < times_.softness; ++d)
        soft_[static_cast<std::size_t>(d)] = static_cast<uint16_t>(Smoothstep(d, times_.softness));
    }
  }

  int32_t Position() const { return times_.position; }
  int32_t Softness() const { return times_.softness; }
  bool Inverted() const { return invert_; }

  uint16_t Share(std::size_t i) const {
    const int32_t luma = LumaAt(map_, i, invert_);
    if (!map_.edge.empty()) return static_cast<uint16_t>(LumaShare(times_, luma, map_.edge[i]));
    const int32_t d = times_.position - luma;
    if (d < 0) return 0;
    if (d >= times_.softness) return kWhole;
    return soft_[static_cast<std::size_t>(d)];
  }

 private:
  const LumaMap& map_;
  LumaTimes times_;
  bool invert_;
  std::vector<uint16_t> soft_;
};

}  // namespace

LumaTimes TimesOf(const LumaSettings& settings) {
  const double softness = std::clamp(settings.softness, 0.0, 1.0);
  const double position = std::clamp(settings.position, 0.0, 1.0);
  return {static_cast<int32_t>(std::lround(65535.0 * position * (1.0 + softness))),
          static_cast<int32_t>(std::lround(65535.0 * softness))};
}

int32_t LumaShare(const LumaTimes& times, int32_t luma, int32_t edge) {
  // The stretch over which the pixel turns: from `start` for `span`.
  const int64_t start = luma - edge / 2, span = int64_t{edge} + times.softness;
  const int64_t d = times.position - start;
  if (d < 0 || (d == 0 && span > 0)) return 0;
  if (d >= span) return kWhole;
  const int32_t curve = Smoothstep(d, span);
  if (edge == 0) return curve;
  // Straight over the edge's own crossing, bending to the curve as the
  // softness takes over: the curve's part of the stretch is its weight.
  const auto straight = static_cast<int32_t>(((d << 16) / span + 2) >> 2);
  return straight + static_cast<int32_t>((times.softness * int64_t{curve - straight}) / span);
}

void DrawLumaFrame(RasterContext& context, const LumaMap& map, const LumaSettings& settings, Bitmap& display,
                   const Bitmap& picture) {
  const Weigher weigher(map, settings);
  const int32_t W = map.W;
  const auto bytes = static_cast<std::size_t>(display.BytesPerPixel());
  const int32_t blocks = map.BlocksPerRow();
  const int32_t position = weigher.Position(), softness = weigher.Softness();
  SplitRows(context.Threads(), map.H, W, [&](int32_t first_row, int32_t end_row) {
    uint16_t shares[LumaMap::kBlockPixels];
    uint16_t byte_weights[LumaMap::kBlockPixels * 4];
    for (int32_t y = first_row; y < end_row; ++y) {
      uint8_t* out = display.Row(y);
      const uint8_t* in = picture.Row(y);
      for (int32_t block = 0; block < blocks; ++block) {
        const std::size_t b = static_cast<std::size_t>(y) * blocks + block;
        const int32_t start = weigher.Inverted() ? 65535 - map.block_end[b] : map.block_start[b];
        const int32_t end = weigher.Inverted() ? 65535 - map.block_start[b] : map.block_end[b];
        if (position < start) continue;  // all old
        const int32_t first = block * LumaMap::kBlockPixels;
        const auto count = static_cast<std::size_t>(std::min(W - first, LumaMap::kBlockPixels));
        uint8_t* block_out = out + first * bytes;
        const uint8_t* block_in = in + first * bytes;
        if (position >= end + softness) {  // all new
          std::memcpy(block_out, block_in, count * bytes);
          continue;
        }
        const std::size_t row_start = static_cast<std::size_t>(y) * W + first;
        for (std::size_t x = 0; x < count; ++x) shares[x] = weigher.Share(row_start + x);
        for (std::size_t x = 0; x < count; ++x) {
          for (std::size_t c = 0; c < bytes; ++c) byte_weights[x * bytes + c] = shares[x];
        }
        MixBytes(block_out, block_in, byte_weights, count * bytes);
      }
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
