// SPDX-License-Identifier: MIT
#include "engine/frame_schedule.h"

#include <algorithm>
#include <limits>

#include "platform/muldiv.h"

namespace orvanta {
namespace {

// Returns 64 bits so that adding it to a 32-bit progress cannot wrap before Saturate narrows the
// sum.
int64_t EffectiveStep(int32_t Step) { return std::min(Step, kLargestStep); }

int32_t Saturate(int64_t value) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

RevealedSize RevealedSizeAt(int32_t W, int32_t H, int32_t P) {
  if (H > W) {
    const int32_t part_height = MulDiv(H, P, 100);
    return {MulDiv(part_height, W, H), part_height};
  }
  const int32_t part_width = MulDiv(W, P, 100);
  return {part_width, MulDiv(part_width, H, W)};
}

int32_t EndProgress(int32_t Step) { return static_cast<int32_t>(EffectiveStep(Step) + 100); }

int32_t AdvanceProgress(int32_t Progress, int32_t Step) {
  // With step 30, progress 90 goes to 120, and 120 goes to 130 rather than 150.
  return std::min(Saturate(Progress + EffectiveStep(Step)), EndProgress(Step));
}

// Step 30 gives 2 + 3 = 5 frames, of progress 30, 60, 90, 120 and 130.
int32_t FrameCount(int32_t Step) {
  // ceil(100 / Step) written so that no step can overflow it.
  return Step >= 1 ? 2 + 99 / Step : 0;
}

}  // namespace orvanta
