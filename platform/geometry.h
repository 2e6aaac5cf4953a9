// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstdint>

namespace orvanta {

// A rectangle (left, top, right, bottom) covers left <= x < right and
// top <= y < bottom: right and bottom are exclusive, as in every raster call.
struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// The rectangle between two corners given in either order.
constexpr Rect OrderedRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return Rect{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

struct Point {
  int32_t x = 0;
  int32_t y = 0;

  friend constexpr bool operator==(const Point&, const Point&) = default;
};

// Colours are 0x00BBGGRR: red in the low byte, as the settings store them.
using Color = uint32_t;

}  // namespace orvanta
