#pragma once

#include <cstdint>

namespace orvanta {

struct RevealedSize {
  int32_t PartW;
  int32_t PartH;
};

// The revealed size at progress P (percent before the frame's step), keeping
// the aspect ratio by scaling the larger side first with MulDiv. An empty
// picture gives PartH -1, as a multiply-divide by 0 does.
RevealedSize RevealedSizeAt(int32_t W, int32_t H, int32_t P);

// Progress after one more frame: Progress + Step, never beyond Step + 100.
int32_t AdvanceProgress(int32_t Progress, int32_t Step);

// Frames in a run with Step >= 1: 1 + ceil(100 / Step).
int32_t FrameCount(int32_t Step);

}  // namespace orvanta
