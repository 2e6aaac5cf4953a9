#include "platform/stretch_shuffle.h"

#include <algorithm>
#include <cstring>

#if defined(ORVANTA_HAS_SHUFFLE)
#include <immintrin.h>
#endif

namespace orvanta::raster {

template <int Bytes>
std::vector<ShuffleGroup> PlanShuffles(std::span<const std::size_t> offsets) {
  std::vector<ShuffleGroup> groups(offsets.size() / 4);
  for (std::size_t group = 0; group < groups.size(); ++group) {
    const std::span<const std::size_t> four = offsets.subspan(4 * group, 4);
    const auto [lowest, highest] = std::minmax_element(four.begin(), four.end());
    ShuffleGroup& plan = groups[group];
    plan.base = *lowest;
    plan.usable = *highest - *lowest + Bytes <= 16;
    for (std::size_t byte = 0; byte < 16; ++byte) {
      const std::size_t pixel = byte / Bytes;
      plan.control[byte] =
          pixel < 4 ? static_cast<uint8_t>(four[pixel] - *lowest + byte % Bytes) : uint8_t{0x80};  // 0x80: zero
    }
  }
  return groups;
}

template std::vector<ShuffleGroup> PlanShuffles<3>(std::span<const std::size_t> offsets);
template std::vector<ShuffleGroup> PlanShuffles<4>(std::span<const std::size_t> offsets);

WideShuffles PairShuffles(std::span<const ShuffleGroup> groups) {
  WideShuffles pairs;
  pairs.bases.resize(groups.size() / 2 * 2);
  pairs.controls.resize(groups.size() / 2);
  for (std::size_t pair = 0; pair < pairs.controls.size(); ++pair) {
    for (std::size_t half = 0; half < 2; ++half) {
      const ShuffleGroup& group = groups[2 * pair + half];
      const bool usable = groups[2 * pair].usable && groups[2 * pair + 1].usable;
      pairs.bases[2 * pair + half] = usable ? static_cast<uint32_t>(group.base) : WideShuffles::kUnusable;
      std::copy(group.control.begin(), group.control.end(), pairs.controls[pair].bytes.begin() + 16 * half);
    }
  }
  return pairs;
}

#if defined(ORVANTA_HAS_SHUFFLE)
bool ShuffleAvailable() {
  static const bool available = __builtin_cpu_supports("ssse3");
  return available;
}

bool WideShuffleAvailable() {
  static const bool available = __builtin_cpu_supports("avx2");
  return available;
}

namespace {

// The twelve pixel bytes of each 128-bit half of a shuffled 3-byte pair,
// moved together: the 24 bytes of eight pixels, then 8 bytes of no use.
[[gnu::target("avx2")]] inline __m256i JoinHalves(__m256i pixels) {
  return _mm256_permutevar8x32_epi32(pixels, _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7));
}

}  // namespace

template <int Bytes>
[[gnu::target("avx2")]] int32_t CopyShuffledWide(uint8_t* to, const uint8_t* source_row, const WideShuffles& pairs,
                                                 int32_t index, int32_t end, std::size_t source_room) {
  // A 3-byte pair's store reaches 8 bytes on, into the three pixels after it.
  constexpr int32_t kReach = Bytes == 3 ? 11 : 8;
  const auto pair_count = static_cast<int32_t>(pairs.controls.size());
  for (; index + kReach <= end && index / 8 < pair_count; index += 8) {
    const uint32_t* bases = pairs.bases.data() + index / 4;
    // kUnusable fails this too.
    if (std::size_t{bases[0]} + 16 > source_room || std::size_t{bases[1]} + 16 > source_room) break;
    const __m256i pixels = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source_row + bases[0]))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(source_row + bases[1])), 1);
    const __m256i control = _mm256_load_si256(reinterpret_cast<const __m256i*>(pairs.controls[index / 8].bytes.data()));
    __m256i shuffled = _mm256_shuffle_epi8(pixels, control);
    if constexpr (Bytes == 3) shuffled = JoinHalves(shuffled);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + static_cast<std::size_t>(index) * Bytes), shuffled);
  }
  return index;
}
template int32_t CopyShuffledWide<3>(uint8_t*, const uint8_t*, const WideShuffles&, int32_t, int32_t, std::size_t);
template int32_t CopyShuffledWide<4>(uint8_t*, const uint8_t*, const WideShuffles&, int32_t, int32_t, std::size_t);

[[gnu::target("avx2")]] int32_t CopyPickedWide(uint8_t* to, const uint8_t* source_row, const std::size_t* offsets,
                                               int32_t index, int32_t end) {
  // The first three bytes of each 32-bit lane, packed within each half.
  const __m256i pack = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4, 5, 6, 8,
                                        9, 10, 12, 13, 14, -1, -1, -1, -1);
  const auto word = [&](int32_t at) {
    int32_t value;
    std::memcpy(&value, source_row + offsets[at], 4);
    return value;
  };
  for (; index + 11 <= end; index += 8) {
    const __m256i words = _mm256_setr_epi32(word(index), word(index + 1), word(index + 2), word(index + 3),
                                            word(index + 4), word(index + 5), word(index + 6), word(index + 7));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + static_cast<std::size_t>(index) * 3),
                        JoinHalves(_mm256_shuffle_epi8(words, pack)));
  }
  return index;
}

template <int Bytes>
[[gnu::target("ssse3")]] int32_t CopyShuffled(uint8_t* to, const uint8_t* source_row, const ShuffleGroup* groups,
                                              int32_t index, int32_t end, std::size_t source_room) {
  // A 3-byte group's store reaches 4 bytes on, into the two pixels after
  // it, which must exist.
  constexpr int32_t kReach = Bytes == 3 ? 6 : 4;
  for (; index + kReach <= end; index += 4) {
    const ShuffleGroup& group = groups[index / 4];
    if (!group.usable || group.base + 16 > source_room) break;
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source_row + group.base));
    const __m128i control = _mm_loadu_si128(reinterpret_cast<const __m128i*>(group.control.data()));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + static_cast<std::size_t>(index) * Bytes),
                     _mm_shuffle_epi8(pixels, control));
  }
  return index;
}
template int32_t CopyShuffled<3>(uint8_t*, const uint8_t*, const ShuffleGroup*, int32_t, int32_t, std::size_t);
template int32_t CopyShuffled<4>(uint8_t*, const uint8_t*, const ShuffleGroup*, int32_t, int32_t, std::size_t);
#endif

}  // namespace orvanta::raster
