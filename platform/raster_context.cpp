// SPDX-License-Identifier: MIT
#include "platform/raster_context.h"

namespace orvanta {

// Lends out one reused buffer without clearing it; growing it invalidates spans handed out
// earlier.
std::span<uint8_t> RasterContext::Scratch(std::size_t bytes) {
  if (scratch_.size() < bytes) scratch_.resize(bytes);
  return {scratch_.data(), bytes};
}

// The swap frees the memory, where clear() would keep the capacity.
void RasterContext::ReleaseScratch() { std::vector<uint8_t>().swap(scratch_); }

}  // namespace orvanta
