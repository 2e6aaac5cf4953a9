// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <limits>

namespace orvanta {

inline constexpr int32_t kLargestStep = std::numeric_limits<int32_t>::max() - 100;

// The schedule of one run, frame by frame. With P the progress before a
// frame, the frame is drawn with RevealedSizeAt(W, H, P) and the progress
// AdvanceProgress(P, Step); the run goes on while that progress is below
// EndProgress(Step). Step is read afresh for every frame, so a change during
// a run moves both the increment and the end from the next frame on.
//
// A step above kLargestStep counts as kLargestStep, so that the progress of
// the last frame, Step + 100, still fits in 32 bits.

struct RevealedSize {
  int32_t PartW;
  int32_t PartH;
};

// The revealed size at progress P (percent before the frame's step), keeping
// the aspect ratio by scaling the larger side first with MulDiv. An empty
// picture gives PartH -1, as a multiply-divide by 0 does.
RevealedSize RevealedSizeAt(int32_t W, int32_t H, int32_t P);

// The progress of the last frame: Step + 100.
int32_t EndProgress(int32_t Step);

// Progress after one more frame: Progress + Step, never beyond
// EndProgress(Step). A step of 0 or less never reaches the end: the progress
// stays put or falls, holding at the smallest 32-bit value instead of
// wrapping round to a large one.
int32_t AdvanceProgress(int32_t Progress, int32_t Step);

// Frames in a run with Step >= 1: 1 + ceil(100 / Step); 0 for a step of 0 or
// less, whose run never ends by itself.
int32_t FrameCount(int32_t Step);

}  // namespace orvanta
