// SPDX-License-Identifier: MIT
#pragma once

#include "platform/bitmap.h"

namespace orvanta::cli::video {

// The 24-bit picture turned clockwise by quarter_turns (0 to 3) quarters.
Bitmap TurnClockwise(const Bitmap& picture, int quarter_turns);

}  // namespace orvanta::cli::video
