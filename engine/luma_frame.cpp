// SPDX-License-Identifier: MIT
#include "engine/luma_frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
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

// An exact map's share depends on nothing but the pixel's value once the
// frame's position, softness and direction are known, so each frame weighs
// the 65536 values once, not its two million pixels one by one, and a
// pixel's share is then one look-up. Each entry holds its share twice, in
// both 16-bit halves: two bytes of a four-byte pixel sit in each 16-bit lane
// of the vector mix, so an entry is already its pixel's weights there. (The
// vector path looks its eight entries up one by one: a gather instruction
// measured slower than that here.) A table of its own each frame: one kept
// from frame to frame, per thread, measured no faster and would stay
// allocated for good in every thread that ever drew a soft frame.
class ShareTable {
 public:
  static constexpr std::size_t kValues = 65536;

  ShareTable(int32_t position, bool invert, const ExactCurve& curve);
  const uint32_t* Pairs() const { return pairs_.data(); }
  uint16_t Share(uint16_t value) const { return static_cast<uint16_t>(pairs_[value]); }

 private:
  std::vector<uint32_t> pairs_ = std::vector<uint32_t>(kValues);  // filled by the constructor
};

uint32_t PairOf(uint32_t share) { return share | (share << 16); }

// Entries first to end of the table, each the curve's share at
// position - value (value read inverted if `invert`).
void TableSharesPortable(uint32_t* pairs, int32_t first, int32_t end, int32_t position, bool invert,
                         const ExactCurve& curve) {
  for (int32_t value = first; value < end; ++value) {
    pairs[value] = PairOf(curve.Share(position - (invert ? 65535 - value : value)));
  }
}

#if defined(ORVANTA_X86_64)
// Eight shares of differences d = position - value, as ExactCurve::Share,
// in 32-bit lanes.
[[gnu::target("avx2")]] inline __m256i SharesOfDifferencesAvx2(__m256i d, const ExactCurve& curve) {
  if (curve.softness == 0) {
    return _mm256_andnot_si256(_mm256_cmpgt_epi32(_mm256_setzero_si256(), d), _mm256_set1_epi32(kWhole));
  }
  const __m256 t = _mm256_min_ps(
      _mm256_max_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(d), _mm256_set1_ps(curve.inverse)), _mm256_setzero_ps()),
      _mm256_set1_ps(1.0f));
  const __m256 cubic = _mm256_mul_ps(_mm256_mul_ps(t, t), _mm256_sub_ps(_mm256_set1_ps(3.0f), _mm256_add_ps(t, t)));
  return _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(cubic, _mm256_set1_ps(16384.0f)), _mm256_set1_ps(0.5f)));
}

// TableSharesPortable eight entries at a time. Returns where it stopped.
[[gnu::target("avx2")]] int32_t TableSharesAvx2(uint32_t* pairs, int32_t first, int32_t end, int32_t position,
                                                bool invert, const ExactCurve& curve) {
  // d = position - value, or position - 65535 + value inverted: a start
  // and a step of -1 or +1 from one lane to the next.
  const int32_t step = invert ? 1 : -1;
  const __m256i steps = _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(step));
  int32_t value = first;
  for (; value + 8 <= end; value += 8) {
    const int32_t d = position - (invert ? 65535 - value : value);
    const __m256i share = SharesOfDifferencesAvx2(_mm256_add_epi32(_mm256_set1_epi32(d), steps), curve);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(pairs + value),
                        _mm256_or_si256(share, _mm256_slli_epi32(share, 16)));
  }
  return value;
}
#endif

ShareTable::ShareTable(int32_t position, bool invert, const ExactCurve& curve) {
  // Only the values whose d = position - value falls within [0, softness]
  // need the curve, with a margin for the rounding of d / softness in
  // single precision; on either side of them the share is one and the same,
  // that of the table's first or last value.
  const auto to_value = [&](int64_t luma) { return invert ? 65535 - luma : luma; };
  const int64_t a = to_value(int64_t{position} - curve.softness - 2), b = to_value(int64_t{position} + 1);
  const auto clamp = [](int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, 0, kValues)); };
  const int32_t first = clamp(std::min(a, b)), end = std::max(first, clamp(std::max(a, b) + 1));
  uint32_t* pairs = pairs_.data();
  TableSharesPortable(pairs, 0, 1, position, invert, curve);
  TableSharesPortable(pairs, kValues - 1, kValues, position, invert, curve);
  const uint32_t below = pairs[0], above = pairs[kValues - 1];
  std::fill(pairs + 1, pairs + std::max(first, 1), below);
  std::fill(pairs + std::min<int32_t>(end, kValues - 1), pairs + kValues - 1, above);
  int32_t done = first;
#if defined(ORVANTA_X86_64)
  if (HasAvx2()) done = TableSharesAvx2(pairs, first, end, position, invert, curve);
#endif
  TableSharesPortable(pairs, done, end, position, invert, curve);
}

#if defined(ORVANTA_X86_64)
// Eight four-byte pixels mixed by their weights, each pixel's share in
// both halves of its 32-bit lane: the even bytes and the odd ones are mixed
// in the 16-bit lanes they share, each pair by its own pixel's share.
[[gnu::target("avx2")]] inline void MixEightPixels4Avx2(uint8_t* out, const uint8_t* in, __m256i pairs) {
  const __m256i low_bytes = _mm256_set1_epi16(0x00FF);
  const __m256i old_bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out));
  const __m256i new_bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
  const __m256i even_difference =
      _mm256_sub_epi16(_mm256_and_si256(new_bytes, low_bytes), _mm256_and_si256(old_bytes, low_bytes));
  const __m256i odd_difference = _mm256_sub_epi16(_mm256_srli_epi16(new_bytes, 8), _mm256_srli_epi16(old_bytes, 8));
  const __m256i even_move = _mm256_mulhrs_epi16(_mm256_add_epi16(even_difference, even_difference), pairs);
  const __m256i odd_move = _mm256_mulhrs_epi16(_mm256_add_epi16(odd_difference, odd_difference), pairs);
  // A move never takes a byte past the new one, so adding the moves byte
  // by byte, each move's other byte dropped, cannot carry.
  const __m256i high_bytes = _mm256_set1_epi16(static_cast<short>(0xFF00));
  const __m256i moves = _mm256_blendv_epi8(even_move, _mm256_slli_epi16(odd_move, 8), high_bytes);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_add_epi8(old_bytes, moves));
}

// An exact map's four-byte pixels weighed from the table and mixed in one
// pass. Returns the pixels done.
[[gnu::target("avx2")]] std::size_t MixExact4Avx2(uint8_t* out, const uint8_t* in, const uint16_t* luma,
                                                  std::size_t count, const ShareTable& table) {
  const uint32_t* pairs = table.Pairs();
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m128i values = _mm_loadu_si128(reinterpret_cast<const __m128i*>(luma + i));
    const auto low = static_cast<uint64_t>(_mm_cvtsi128_si64(values));
    const auto high = static_cast<uint64_t>(_mm_extract_epi64(values, 1));
    const auto at = [&](uint64_t four, int k) { return static_cast<int>(pairs[(four >> (16 * k)) & 0xFFFF]); };
    const __m256i weights = _mm256_setr_epi32(at(low, 0), at(low, 1), at(low, 2), at(low, 3), at(high, 0), at(high, 1),
                                              at(high, 2), at(high, 3));
    MixEightPixels4Avx2(out + 4 * i, in + 4 * i, weights);
  }
  return i;
}

[[gnu::target("avx2")]] std::size_t MixPixels4Avx2(uint8_t* out, const uint8_t* in, const uint16_t* shares,
                                                   std::size_t count) {
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(shares + i));
    MixEightPixels4Avx2(out + 4 * i, in + 4 * i,
                        _mm256_set_m128i(_mm_unpackhi_epi16(eight, eight), _mm_unpacklo_epi16(eight, eight)));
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
              const ShareTable& table) {
  std::size_t done = 0;
#if defined(ORVANTA_X86_64)
  if (bytes == 4 && HasAvx2()) done = MixExact4Avx2(out, in, luma, count, table);
#endif
  uint16_t shares[LumaMap::kBlockPixels];
  while (done < count) {
    const std::size_t part = std::min(count - done, std::size_t{LumaMap::kBlockPixels});
    for (std::size_t i = 0; i < part; ++i) shares[i] = table.Share(luma[done + i]);
    MixPixels(out + done * bytes, in + done * bytes, shares, part, bytes);
    done += part;
  }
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
  std::optional<ShareTable> table;
  if (map.edge.empty()) table.emplace(times.position, invert, curve);
  // A run of pixels of row y mixed, from pixel `first` on.
  const auto mix = [&](uint8_t* out, const uint8_t* in, int32_t y, int32_t first, int32_t count) {
    const std::size_t pixel = static_cast<std::size_t>(y) * W + first;
    if (table) {
      MixExact(out, in, map.luma.data() + pixel, static_cast<std::size_t>(count), bytes, *table);
      return;
    }
    uint16_t shares[LumaMap::kBlockPixels];
    for (int32_t done = 0; done < count; done += LumaMap::kBlockPixels) {
      const int32_t part = std::min(count - done, LumaMap::kBlockPixels);
      for (int32_t x = 0; x < part; ++x) {
        const std::size_t i = pixel + static_cast<std::size_t>(done + x);
        shares[x] = static_cast<uint16_t>(LumaShare(times, LumaAt(map, i, invert), map.edge[i]));
      }
      MixPixels(out + done * bytes, in + done * bytes, shares, static_cast<std::size_t>(part), bytes);
    }
  };
  SplitRows(context.Threads(), map.H, W, [&](int32_t first_row, int32_t end_row) {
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
      // Neighbouring blocks wholly new are copied in one go, and those
      // partly new are mixed in one go; blocks wholly old are passed over.
      enum class Run : uint8_t { Old, New, Mixed };
      Run run = Run::Old;
      int32_t run_from = 0, run_to = 0;
      const auto flush = [&] {
        const int32_t count = run_to - run_from;
        if (run == Run::New) std::memcpy(out + run_from * bytes, in + run_from * bytes, count * bytes);
        if (run == Run::Mixed) mix(out + run_from * bytes, in + run_from * bytes, y, run_from, count);
      };
      for (int32_t block = 0; block < blocks; ++block) {
        const std::size_t b = static_cast<std::size_t>(y) * blocks + block;
        const int32_t start = invert ? 65535 - map.block_end[b] : map.block_start[b];
        const int32_t end = invert ? 65535 - map.block_start[b] : map.block_end[b];
        const Run kind = times.position >= end + times.softness ? Run::New
                         : times.position < start               ? Run::Old
                                                                : Run::Mixed;
        if (kind != run) {
          flush();
          run = kind;
          run_from = block * LumaMap::kBlockPixels;
        }
        run_to = std::min(W, (block + 1) * LumaMap::kBlockPixels);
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
