// SPDX-License-Identifier: MIT
#pragma once

// The blend step of Fade, Pixelate's cross-fade and Channel Mix, on pixels
// of four channels of 8 or 16 bits: one channel d of the Display moved toward
// the Picture's channel s by the weight k (256 = all the way), with a
// portable loop and vector paths that give the same values.

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/int32.h"

namespace orvanta {

inline constexpr std::size_t kChannels = 4;

// The weight each channel of a pixel (blue, green, red, fourth, or red
// first) moves by: 0 keeps it, 256 takes the Picture's.
using ChannelWeights = std::array<int32_t, kChannels>;

// d + ((s - d) * k >> 8), the product a 32-bit signed value and the shift a
// floor division, kept to the channel's 8 or 16 bits. Nothing clamps: a
// weight above 256 overshoots and the result wraps. A 16-bit channel takes
// the same weight as an 8-bit one, so that the 8-bit picture's values x 257
// blend to within one 8-bit step of the 8-bit blend.
template <typename Channel>
[[gnu::always_inline]] constexpr Channel BlendStep(Channel d, Channel s, int32_t k) {
  return static_cast<Channel>(WrapAdd(d, ShiftRightFloor(WrapMul(s - d, k), 8)));
}

// Every channel of `count` pixels of four channels, to from from, by their
// weights.
void BlendPixels(uint8_t* to, const uint8_t* from, std::size_t count, const ChannelWeights& weights);
void BlendPixels(uint16_t* to, const uint16_t* from, std::size_t count, const ChannelWeights& weights);

}  // namespace orvanta
