// SPDX-License-Identifier: MIT
#include "tools/video/quarter_turn.h"

#include "platform/orientation.h"

namespace orvanta::cli::video {

Bitmap TurnClockwise(const Bitmap& picture, int quarter_turns) {
  // The orientations that ask for 0, 1, 2 and 3 clockwise quarter turns.
  constexpr int kTurned[] = {kUpright, 6, 3, 8};
  return Upright(picture, kTurned[quarter_turns & 3]);
}

}  // namespace orvanta::cli::video
