// SPDX-License-Identifier: MIT
#include "platform/stretch_shuffle.h"

#include <algorithm>
#include <cstring>

#include "platform/pixel_copies.h"

#include "platform/vector_intrinsics.h"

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
  pairs.reaches.resize(groups.size() / 2);
  pairs.controls.resize(groups.size() / 2);
  for (std::size_t pair = 0; pair < pairs.controls.size(); ++pair) {
    const ShuffleGroup& first = groups[2 * pair];
    const ShuffleGroup& second = groups[2 * pair + 1];
    pairs.bases[2 * pair] = static_cast<uint32_t>(first.base);
    pairs.bases[2 * pair + 1] = static_cast<uint32_t>(second.base);
    pairs.reaches[pair] = first.usable && second.usable ? static_cast<uint32_t>(std::max(first.base, second.base) + 16)
                                                        : WideShuffles::kUnusable;
    std::copy(first.control.begin(), first.control.end(), pairs.controls[pair].bytes.begin());
    std::copy(second.control.begin(), second.control.end(), pairs.controls[pair].bytes.begin() + 16);
  }
  return pairs;
}

#if defined(ORVANTA_X86_64)
namespace {

// A shuffled 3-byte pair holds its eight pixels in the first twelve bytes of
// each 128-bit half (32-bit lanes 0 to 2 and 4 to 6).

// One pair's 24 bytes moved together, then 8 bytes of no use.
[[gnu::target("avx2")]] inline __m256i JoinHalves(__m256i pair) {
  return _mm256_permutevar8x32_epi32(pair, _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7));
}

[[gnu::target("avx2")]] inline __m256i Picks(int a, int b, int c, int d, int e, int f, int g, int h) {
  return _mm256_setr_epi32(a, b, c, d, e, f, g, h);
}

[[gnu::target("avx2")]] inline __m256i Permute(__m256i pair, __m256i picks) {
  return _mm256_permutevar8x32_epi32(pair, picks);
}

// Four pairs' 96 bytes stored as three 32-byte words, exactly: a store per
// pair would reach into the next pair's pixels and cross twice as many
// cache lines.
[[gnu::target("avx2")]] inline void StoreFourPairs(uint8_t* to, __m256i first, __m256i second, __m256i third,
                                                   __m256i fourth) {
  // Lane picks that the blend drops are 0.
  const __m256i bytes_0_to_31 = _mm256_blend_epi32(Permute(first, Picks(0, 1, 2, 4, 5, 6, 0, 0)),
                                                   Permute(second, Picks(0, 0, 0, 0, 0, 0, 0, 1)), 0xC0);
  const __m256i bytes_32_to_63 = _mm256_blend_epi32(Permute(second, Picks(2, 4, 5, 6, 0, 0, 0, 0)),
                                                    Permute(third, Picks(0, 0, 0, 0, 0, 1, 2, 4)), 0xF0);
  const __m256i bytes_64_to_95 = _mm256_blend_epi32(Permute(third, Picks(5, 6, 0, 0, 0, 0, 0, 0)),
                                                    Permute(fourth, Picks(0, 0, 0, 1, 2, 4, 5, 6)), 0xFC);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), bytes_0_to_31);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 32), bytes_32_to_63);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 64), bytes_64_to_95);
}

// A pair of a row shuffled, from its two offsets and its control.
[[gnu::target("avx2")]] inline __m256i ShufflePair(const uint8_t* source_row, const uint32_t* bases,
                                                   const WideShuffles::Control* control) {
  const __m256i pixels = _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source_row + bases[0]))),
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(source_row + bases[1])), 1);
  return _mm256_shuffle_epi8(pixels, _mm256_load_si256(reinterpret_cast<const __m256i*>(control->bytes.data())));
}

// The 3-byte pixels at eight byte offsets of a row, shuffled as a pair is.
[[gnu::target("avx2")]] inline __m256i PickEight(const uint8_t* source_row, const std::size_t* offsets) {
  const auto word = [&](int pixel) {
    int32_t value;
    std::memcpy(&value, source_row + offsets[pixel], 4);
    return value;
  };
  // The first three bytes of each 32-bit lane, packed within each half.
  const __m256i pack = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4, 5, 6, 8, 9,
                                        10, 12, 13, 14, -1, -1, -1, -1);
  // Built in registers: eight 4-byte stores read back as one 32-byte load
  // would wait for the stores to drain.
  return _mm256_shuffle_epi8(_mm256_setr_epi32(word(0), word(1), word(2), word(3), word(4), word(5), word(6), word(7)),
                             pack);
}

// A WideShuffles' arrays as plain pointers: the byte stores may alias
// anything, and would make the compiler read the vectors' pointers afresh
// for every pair. Made of nothing, it holds no pair.
struct PairArrays {
  const uint32_t* bases = nullptr;
  const uint32_t* reaches = nullptr;
  const WideShuffles::Control* controls = nullptr;
  std::size_t count = 0;

  PairArrays() = default;
  explicit PairArrays(const WideShuffles& pairs)
      : bases(pairs.bases.data()),
        reaches(pairs.reaches.data()),
        controls(pairs.controls.data()),
        count(pairs.controls.size()) {}
  bool Fits(std::size_t pair, std::size_t source_room) const { return std::size_t{reaches[pair]} <= source_room; }
};

// Whether the four pairs from pair on exist, are usable and load within
// source_room bytes of the source row.
inline bool FourPairsFit(const PairArrays& pairs, std::size_t pair, std::size_t source_room) {
  return pair + 4 <= pairs.count && pairs.Fits(pair, source_room) && pairs.Fits(pair + 1, source_room) &&
         pairs.Fits(pair + 2, source_room) && pairs.Fits(pair + 3, source_room);
}

// 32 3-byte pixels by the four pairs from pair on, stored exactly.
[[gnu::target("avx2"), gnu::always_inline]] inline void CopyFourPairs(uint8_t* to, const uint8_t* source_row,
                                                                      const PairArrays& pairs, std::size_t pair) {
  const uint32_t* const bases = pairs.bases + 2 * pair;
  const WideShuffles::Control* const controls = pairs.controls + pair;
  StoreFourPairs(to, ShufflePair(source_row, bases, controls), ShufflePair(source_row, bases + 2, controls + 1),
                 ShufflePair(source_row, bases + 4, controls + 2), ShufflePair(source_row, bases + 6, controls + 3));
}

// 32 3-byte pixels at their byte offsets, word by word, stored exactly.
[[gnu::target("avx2"), gnu::always_inline]] inline void PickThirtyTwo(uint8_t* to, const uint8_t* source_row,
                                                                      const std::size_t* offsets) {
  StoreFourPairs(to, PickEight(source_row, offsets), PickEight(source_row, offsets + 8),
                 PickEight(source_row, offsets + 16), PickEight(source_row, offsets + 24));
}

}  // namespace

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

template <int Bytes>
[[gnu::target("avx2")]] int32_t CopyShuffledWide(uint8_t* to, const uint8_t* source_row, const WideShuffles& pairs,
                                                 int32_t index, int32_t end, std::size_t source_room) {
  const PairArrays arrays(pairs);
  auto pair = static_cast<std::size_t>(index / 8);
  if constexpr (Bytes == 3) {
    for (; index + 32 <= end && FourPairsFit(arrays, pair, source_room); index += 32, pair += 4) {
      CopyFourPairs(to + static_cast<std::size_t>(index) * 3, source_row, arrays, pair);
    }
  }
  // A 3-byte pair's store reaches 8 bytes on, into the three pixels after it.
  constexpr int32_t kReach = Bytes == 3 ? 11 : 8;
  for (; index + kReach <= end && pair < arrays.count && arrays.Fits(pair, source_room); index += 8, ++pair) {
    __m256i shuffled = ShufflePair(source_row, arrays.bases + 2 * pair, arrays.controls + pair);
    if constexpr (Bytes == 3) shuffled = JoinHalves(shuffled);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + static_cast<std::size_t>(index) * Bytes), shuffled);
  }
  return index;
}
template int32_t CopyShuffledWide<3>(uint8_t*, const uint8_t*, const WideShuffles&, int32_t, int32_t, std::size_t);
template int32_t CopyShuffledWide<4>(uint8_t*, const uint8_t*, const WideShuffles&, int32_t, int32_t, std::size_t);

[[gnu::target("avx2")]] int32_t CopyPickedWide(uint8_t* to, const uint8_t* source_row, const std::size_t* offsets,
                                               int32_t index, int32_t end) {
  for (; index + 32 <= end; index += 32) {
    PickThirtyTwo(to + static_cast<std::size_t>(index) * 3, source_row, offsets + index);
  }
  for (; index + 11 <= end; index += 8) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + static_cast<std::size_t>(index) * 3),
                        JoinHalves(PickEight(source_row, offsets + index)));
  }
  return index;
}

namespace {

// Pixels first to end - 1 one by one, in the order a redraw in place walks.
void CopyPixelsInPlace(uint8_t* row, const uint8_t* source_row, const std::size_t* offsets, int32_t first, int32_t end,
                       Reads reads) {
  for (int32_t step = 0; step < end - first; ++step) {
    const int32_t index = reads == Reads::AtOrAfter ? first + step : end - 1 - step;
    // Byte by byte: a pixel may read itself, and never part of another
    // (a memmove of three bytes is a call into the library for every pixel).
    CopyPixel<3, 3>(row + static_cast<std::size_t>(index) * 3, source_row + offsets[index]);
  }
}

// Pixels first to first + 31, everything read before anything is stored:
// by the block's four pairs where they apply within the source_bytes, else
// word by word.
[[gnu::target("avx2"), gnu::always_inline]] inline void CopyBlockInPlace(uint8_t* row, const uint8_t* source_row,
                                                                         std::size_t source_bytes,
                                                                         const std::size_t* offsets, int32_t first,
                                                                         const PairArrays& pairs) {
  uint8_t* const to = row + static_cast<std::size_t>(first) * 3;
  const auto pair = static_cast<std::size_t>(first / 8);
  if (FourPairsFit(pairs, pair, source_bytes)) {
    CopyFourPairs(to, source_row, pairs, pair);
  } else {
    PickThirtyTwo(to, source_row, offsets + first);
  }
}

}  // namespace

[[gnu::target("avx2")]] void CopyPickedInPlace(uint8_t* row, const uint8_t* source_row, std::size_t source_bytes,
                                               const std::size_t* offsets, int32_t count, Reads reads,
                                               const WideShuffles* pairs) {
  // The offsets rise: the pixels whose words end within the row's bytes come first.
  const auto words_inside = static_cast<int32_t>(
      std::partition_point(offsets, offsets + count, [&](std::size_t offset) { return offset + 4 <= source_bytes; }) -
      offsets);
  const int32_t blocks = words_inside / 32;
  const PairArrays arrays = pairs != nullptr ? PairArrays(*pairs) : PairArrays();
  if (reads == Reads::AtOrAfter) {
    for (int32_t block = 0; block < blocks; ++block) {
      CopyBlockInPlace(row, source_row, source_bytes, offsets, 32 * block, arrays);
    }
    CopyPixelsInPlace(row, source_row, offsets, 32 * blocks, count, reads);
  } else {
    CopyPixelsInPlace(row, source_row, offsets, 32 * blocks, count, reads);
    for (int32_t block = blocks - 1; block >= 0; --block) {
      CopyBlockInPlace(row, source_row, source_bytes, offsets, 32 * block, arrays);
    }
  }
}
#endif

}  // namespace orvanta::raster
