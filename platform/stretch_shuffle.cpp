#include "platform/stretch_shuffle.h"

#include <algorithm>

#if defined(ORVANTA_HAS_SHUFFLE)
#include <tmmintrin.h>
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

#if defined(ORVANTA_HAS_SHUFFLE)
bool ShuffleAvailable() {
  static const bool available = __builtin_cpu_supports("ssse3");
  return available;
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
