// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace orvanta {

// 32-bit two's-complement arithmetic that wraps instead of overflowing.
// Signed overflow is undefined in C++, so every place that relies on
// wrap-around says so by calling one of these.
constexpr int32_t WrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

constexpr int32_t WrapSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

constexpr int32_t WrapMul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// Arithmetic shift right: floor division by 2^bits, also for negative
// values (C++20 defines >> on negative numbers as exactly this).
constexpr int32_t ShiftRightFloor(int32_t value, int bits) { return value >> bits; }

}  // namespace orvanta
