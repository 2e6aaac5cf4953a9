// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

#include "engine/frame_plan.h"
#include "platform/bitmap.h"

namespace orvanta {

// When each pixel of a run turns from the old picture to the new one.
struct RevealTrace {
  static constexpr int32_t kNever = -1;
  // Per pixel, top row first: the first frame that shows the new picture's
  // pixel there, or kNever.
  std::vector<int32_t> first_new;
  // Whether every frame showed each pixel as exactly the old or the new
  // picture's pixel, and no pixel showed the old one again after the new.
  bool only_old_or_new = true;
  bool never_taken_back = true;
};

// Runs effect `number` along `plan` as a renderer run does, on this thread,
// from a Display showing `from` towards `to` (both W x H in the effect's
// pixel format), with the generator starting from `seed` and the pattern
// seed `pattern_seed`. Nothing but the effect procedure draws, so a pixel's
// value tells which picture it shows whenever the two pictures differ there
// in every byte.
// An error the effect raises in a frame ends the trace: it is thrown on as
// a std::runtime_error worded as EffectFailure words it.
RevealTrace TraceReveal(int32_t number, const FramePlan& plan, const Bitmap& from, const Bitmap& to, uint32_t seed,
                        uint32_t pattern_seed);

}  // namespace orvanta
