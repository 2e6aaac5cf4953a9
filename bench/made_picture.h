// SPDX-License-Identifier: MIT
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace orvanta::bench {

// A photo-sized picture of shading, fine detail and edges, top row first,
// red, green, blue: what the fit and decoder benchmarks feed their coders.
inline std::vector<uint8_t> MadePixels(int width, int height) {
  std::vector<uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
      const double r = std::hypot(x - width / 2.0, y - height / 2.0);
      p[0] = static_cast<uint8_t>(127.5 + 127.5 * std::sin(r * r / 9000.0));
      p[1] = static_cast<uint8_t>((x / 3 + y / 5) % 256);
      p[2] = ((x / 200 + y / 150) % 2) != 0 ? 210 : 40;
    }
  }
  return rgb;
}

}  // namespace orvanta::bench
