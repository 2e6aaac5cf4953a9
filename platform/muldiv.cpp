// SPDX-License-Identifier: MIT
#include "platform/muldiv.h"

#include <limits>

namespace orvanta {

int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  // The product of two 32-bit values always fits in 64 bits. Rounding works
  // on magnitudes so that halves go away from zero whatever the signs.
  const int64_t product = static_cast<int64_t>(a) * b;
  const bool negative = (product < 0) != (c < 0);
  const uint64_t numerator = product < 0 ? 0 - static_cast<uint64_t>(product) : static_cast<uint64_t>(product);
  const uint64_t divisor = c < 0 ? 0 - static_cast<uint64_t>(static_cast<int64_t>(c)) : static_cast<uint64_t>(c);
  uint64_t quotient = numerator / divisor;
  const uint64_t remainder = numerator % divisor;
  if (remainder >= divisor - remainder) ++quotient;
  // The magnitude limit is one larger on the negative side.
  const uint64_t limit = negative ? uint64_t{1} << 31 : (uint64_t{1} << 31) - 1;
  if (quotient > limit) return -1;
  return negative ? static_cast<int32_t>(0 - quotient) : static_cast<int32_t>(quotient);
}

}  // namespace orvanta
