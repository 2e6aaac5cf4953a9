// SPDX-License-Identifier: MIT
#include "engine/effects/blend_step.h"

#include "platform/vector_intrinsics.h"

namespace orvanta {
namespace {

// ---------------------------------------------------------------------------
// 8-bit channels.
//
// Only the low eight bits of d + ((s - d) * k >> 8) are kept, and they take
// from the product only its bits 8 to 15, which depend on nothing but the low
// 16 bits of both factors. So the product is exact in 16-bit lanes with
// wrap-around, and the move it gives is added to d with byte-wise
// wrap-around.

#if defined(ORVANTA_SSE_PATHS)
// The vector steps take a pixel as two 16-bit lanes and move the even bytes
// (blue, red) in the lanes' low halves and the odd ones (green, fourth) in
// their high halves: the odd bytes' move lands in place as bits 8 to 15 of
// the product, and no unpacking or packing is needed. The weights of both,
// as two 16-bit weights to a 32-bit lane.
struct LaneWeights {
  int32_t even, odd;
};

LaneWeights LaneWeightsOf(const std::array<uint16_t, kChannels>& k) {
  const auto pair = [&](std::size_t low, std::size_t high) {
    return static_cast<int32_t>(uint32_t{k[low]} | (uint32_t{k[high]} << 16));
  };
  return {pair(0, 2), pair(1, 3)};
}

#if defined(ORVANTA_X86_64)
// The same step 32 bytes at a time with AVX2. Returns the bytes done.
[[gnu::target("avx2")]] std::size_t BlendBytesAvx2(uint8_t* to, const uint8_t* from, std::size_t end,
                                                   LaneWeights weights) {
  const __m256i even_weight = _mm256_set1_epi32(weights.even);
  const __m256i odd_weight = _mm256_set1_epi32(weights.odd);
  const __m256i low_byte = _mm256_set1_epi16(0x00FF);
  const __m256i high_byte = _mm256_set1_epi16(static_cast<short>(0xFF00));
  std::size_t byte = 0;
  for (; byte + 32 <= end; byte += 32) {
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(to + byte));
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + byte));
    const __m256i even_difference = _mm256_sub_epi16(_mm256_and_si256(s, low_byte), _mm256_and_si256(d, low_byte));
    const __m256i odd_difference = _mm256_sub_epi16(_mm256_srli_epi16(s, 8), _mm256_srli_epi16(d, 8));
    // Each move's other byte is left over from its product: the blend keeps
    // only the byte that is the move.
    const __m256i even_move = _mm256_srli_epi16(_mm256_mullo_epi16(even_difference, even_weight), 8);
    const __m256i odd_move = _mm256_mullo_epi16(odd_difference, odd_weight);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + byte),
                        _mm256_add_epi8(d, _mm256_blendv_epi8(even_move, odd_move, high_byte)));
  }
  return byte;
}
#endif

// And 16 bytes at a time with SSE2, from byte on.
std::size_t BlendBytesSse2(uint8_t* to, const uint8_t* from, std::size_t byte, std::size_t end, LaneWeights weights) {
  const __m128i even_weight = _mm_set1_epi32(weights.even);
  const __m128i odd_weight = _mm_set1_epi32(weights.odd);
  const __m128i low_byte = _mm_set1_epi16(0x00FF);
  const __m128i high_byte = _mm_set1_epi16(static_cast<short>(0xFF00));
  for (; byte + 16 <= end; byte += 16) {
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + byte));
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + byte));
    const __m128i even_difference = _mm_sub_epi16(_mm_and_si128(s, low_byte), _mm_and_si128(d, low_byte));
    const __m128i odd_difference = _mm_sub_epi16(_mm_srli_epi16(s, 8), _mm_srli_epi16(d, 8));
    const __m128i even_move = _mm_and_si128(_mm_srli_epi16(_mm_mullo_epi16(even_difference, even_weight), 8), low_byte);
    const __m128i odd_move = _mm_and_si128(_mm_mullo_epi16(odd_difference, odd_weight), high_byte);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + byte), _mm_add_epi8(d, _mm_or_si128(even_move, odd_move)));
  }
  return byte;
}
#endif

}  // namespace

void BlendPixels(uint8_t* to, const uint8_t* from, std::size_t count, const ChannelWeights& weights) {
  std::array<uint16_t, kChannels> k{};
  for (std::size_t byte = 0; byte < k.size(); ++byte) k[byte] = static_cast<uint16_t>(weights[byte]);
  const std::size_t end = count * kChannels;
  std::size_t byte = 0;
#if defined(ORVANTA_SSE_PATHS)
  const LaneWeights lane_weights = LaneWeightsOf(k);
#if defined(ORVANTA_X86_64)
  if (HasAvx2()) byte = BlendBytesAvx2(to, from, end, lane_weights);
#endif
  if (HasSse2()) byte = BlendBytesSse2(to, from, byte, end, lane_weights);
#endif
  for (; byte < end; byte += kChannels) {
    for (std::size_t channel = 0; channel < kChannels; ++channel) {
      to[byte + channel] = BlendStep(to[byte + channel], from[byte + channel], k[channel]);
    }
  }
}

// ---------------------------------------------------------------------------
// 16-bit channels.
//
// The low 16 bits of d + ((s - d) * k >> 8) are bits 8 to 23 of the product,
// which no 16-bit lane holds. With g the gap s - d taken modulo 2^16 (the
// unsigned value of 16 bits a lane gives) the gap is g, or g - 2^16 where s
// is below d; for 0 <= k < 2^16 the product is g * k less k * 2^16 in that
// case, whose bits 8 to 23 are those of g * k (its low and high halves from
// the two 16-bit multiplies) less k << 8. Nothing borrows from below bit 8:
// k * 2^16 has none set there. Weights outside that range, which only a
// step of thousands of percent reaches, take the portable loop.

namespace {

#if defined(ORVANTA_SSE_PATHS)
bool WeightsFitLanes(const ChannelWeights& weights) {
  for (const int32_t k : weights) {
    if (k < 0 || k > 0xFFFF) return false;
  }
  return true;
}

__m128i LaneWeights16(const ChannelWeights& k) {
  const auto lane = [&](std::size_t channel) { return static_cast<short>(static_cast<uint16_t>(k[channel])); };
  return _mm_setr_epi16(lane(0), lane(1), lane(2), lane(3), lane(0), lane(1), lane(2), lane(3));
}

#if defined(ORVANTA_X86_64)
// Sixteen channels (four pixels) at a time with AVX2, from channel on.
[[gnu::target("avx2")]] std::size_t BlendChannelsAvx2(uint16_t* to, const uint16_t* from, std::size_t channel,
                                                      std::size_t end, const ChannelWeights& weights) {
  const __m128i narrow = LaneWeights16(weights);
  const __m256i k = _mm256_inserti128_si256(_mm256_castsi128_si256(narrow), narrow, 1);
  const __m256i k_shifted = _mm256_slli_epi16(k, 8);
  const __m256i sign = _mm256_set1_epi16(static_cast<short>(0x8000));
  for (; channel + 16 <= end; channel += 16) {
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(to + channel));
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + channel));
    const __m256i gap = _mm256_sub_epi16(s, d);
    const __m256i product_bits = _mm256_or_si256(_mm256_srli_epi16(_mm256_mullo_epi16(gap, k), 8),
                                                 _mm256_slli_epi16(_mm256_mulhi_epu16(gap, k), 8));
    const __m256i below = _mm256_cmpgt_epi16(_mm256_xor_si256(d, sign), _mm256_xor_si256(s, sign));
    const __m256i move = _mm256_sub_epi16(product_bits, _mm256_and_si256(below, k_shifted));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + channel), _mm256_add_epi16(d, move));
  }
  return channel;
}
#endif

// Eight channels (two pixels) at a time with SSE2, from channel on.
std::size_t BlendChannelsSse2(uint16_t* to, const uint16_t* from, std::size_t channel, std::size_t end,
                              const ChannelWeights& weights) {
  const __m128i k = LaneWeights16(weights);
  const __m128i k_shifted = _mm_slli_epi16(k, 8);
  const __m128i sign = _mm_set1_epi16(static_cast<short>(0x8000));
  for (; channel + 8 <= end; channel += 8) {
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + channel));
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + channel));
    const __m128i gap = _mm_sub_epi16(s, d);
    const __m128i product_bits =
        _mm_or_si128(_mm_srli_epi16(_mm_mullo_epi16(gap, k), 8), _mm_slli_epi16(_mm_mulhi_epu16(gap, k), 8));
    const __m128i below = _mm_cmpgt_epi16(_mm_xor_si128(d, sign), _mm_xor_si128(s, sign));
    const __m128i move = _mm_sub_epi16(product_bits, _mm_and_si128(below, k_shifted));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + channel), _mm_add_epi16(d, move));
  }
  return channel;
}
#endif

}  // namespace

void BlendPixels(uint16_t* to, const uint16_t* from, std::size_t count, const ChannelWeights& weights) {
  const std::size_t end = count * kChannels;
  std::size_t channel = 0;
#if defined(ORVANTA_SSE_PATHS)
  if (WeightsFitLanes(weights)) {
#if defined(ORVANTA_X86_64)
    if (HasAvx2()) channel = BlendChannelsAvx2(to, from, channel, end, weights);
#endif
    if (HasSse2()) channel = BlendChannelsSse2(to, from, channel, end, weights);
  }
#endif
  for (; channel < end; ++channel) {
    to[channel] = BlendStep(to[channel], from[channel], weights[channel % kChannels]);
  }
}

}  // namespace orvanta
