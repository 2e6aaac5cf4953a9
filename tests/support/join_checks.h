// SPDX-License-Identifier: MIT
#pragma once

// What a viewer sees where two clips join through a transition, checked the
// same way whichever path drew it (the library, the renderer's video, the
// GStreamer element, the MLT transition). Pictures are RGB bytes, top row
// first, all of one size.

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace orvanta::testing {

using RgbFrame = std::vector<uint8_t>;

// Mean absolute difference per channel byte.
double MeanStep(const RgbFrame& a, const RgbFrame& b);

// `transition` holds the frames at positions 0, 1 / M, ..., (M - 1) / M of a
// join whose clips are the still pictures `a` before and `b` after:
// - its first frame is `a` exactly and no other is;
// - none is `b` (the frame at position 1, the first after it, is);
// - the step from its last frame into `b` is no cut: no larger than the
//   largest step between its own frames, the one out of its first frame,
//   `a`, included: at the start that step is the transition's own. A cut
//   (a pivot turned past rest, corners left old) is several times that; an
//   even or quickening motion that is not crossfaded at its end comes
//   within a few percent of it.
::testing::AssertionResult JoinsWithoutACut(const RgbFrame& a, const std::vector<RgbFrame>& transition,
                                            const RgbFrame& b);

}  // namespace orvanta::testing
