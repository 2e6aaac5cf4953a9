// SPDX-License-Identifier: MIT
// Reads arbitrary text and reals as integers and text, checking the results
// against a plain reference of the reading rules.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/dataflow.h"

namespace {

// Optional sign, then decimal digits up to the first other character,
// wrapping at 32 bits; no digits read as 0.
int32_t ReferenceInteger(const std::string& text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  uint32_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = value * 10u + static_cast<uint32_t>(text[i] - '0');
  return static_cast<int32_t>(negative ? 0u - value : value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using orvanta::dataflow::Value;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const Value value(text);
  if (value.ReadInteger() != ReferenceInteger(text)) __builtin_trap();
  if (value.ReadText() != text) __builtin_trap();

  if (size >= sizeof(double)) {
    double real;
    std::memcpy(&real, data, sizeof real);
    const Value number(real);
    const int32_t read = number.ReadInteger();
    if (std::isfinite(real) && std::fabs(real) < 2147483647.0) {
      if (read != static_cast<int32_t>(std::nearbyint(real))) __builtin_trap();
    }
    if (!number.ReadText().empty()) __builtin_trap();
  }
  return 0;
}
