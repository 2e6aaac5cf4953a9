// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "engine/frame_context.h"
#include "platform/bitmap.h"

namespace orvanta {

// One frame of an effect. Display is shown and drawn into and keeps what the
// previous frame left; Picture is the incoming picture, read only. Both are
// W x H in the effect's pixel format. PartW and PartH are the revealed size
// before this frame's step, Progress the percent after it (see
// frame_schedule.h). Everything else a procedure uses (the generator, the
// pattern seed, the row threads, scratch memory) comes from the context
// (frame_context.h), which the caller owns. A procedure keeps no state
// between calls; it clips through a Surface of its own over the Display
// (surface.h), so no clip outlives the frame. It may throw, which ends only
// that frame.
using TEffectProc = void (*)(FrameContext& context, Bitmap& Display, const Bitmap& Picture, int32_t W, int32_t H,
                             int32_t PartW, int32_t PartH, int32_t Progress);

// The parameter list every effect procedure is defined with. Most members
// read only some of the arguments, hence [[maybe_unused]].
#define ORVANTA_EFFECT_PARAMS                                                                                    \
  [[maybe_unused]] ::orvanta::FrameContext &context, [[maybe_unused]] ::orvanta::Bitmap &Display,                \
      [[maybe_unused]] const ::orvanta::Bitmap &Picture, [[maybe_unused]] int32_t W, [[maybe_unused]] int32_t H, \
      [[maybe_unused]] int32_t PartW, [[maybe_unused]] int32_t PartH, [[maybe_unused]] int32_t Progress

}  // namespace orvanta
