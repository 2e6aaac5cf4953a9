// SPDX-License-Identifier: MIT
#include "platform/in_place_rows.h"

#include <vector>

namespace orvanta::raster {

std::span<uint8_t> InPlaceCopies(std::size_t bytes) {
  // A squeeze redraws a whole frame every frame: fresh memory each time
  // would cost more than the copies made in it.
  thread_local std::vector<uint8_t> copies;
  if (copies.size() < bytes) copies.resize(bytes);
  return {copies.data(), bytes};
}

}  // namespace orvanta::raster
