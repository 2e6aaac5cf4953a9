// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/effect.h"
#include "engine/frame_plan.h"
#include "platform/bitmap.h"

namespace orvanta::api {

// Draws one frame with a run's own generator state: `seed` is lent to this
// thread's generator for the call and the state it ends in is kept in
// `seed` for the next frame. So a run draws the same numbers as it would
// alone, whatever other runs do in between or at the same time. An error the procedure raises is
// returned as a message; the seed is kept all the same.
std::optional<std::string> DrawSeededFrame(TEffectProc procedure, uint32_t& seed, Bitmap& display,
                                           const Bitmap& picture, const FrameArguments& arguments);

}  // namespace orvanta::api
