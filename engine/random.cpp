// SPDX-License-Identifier: MIT
#include "engine/random.h"

namespace orvanta {

// The state advances in unsigned arithmetic, which wraps modulo 2^32 by
// definition. A negative n is treated like 0: it yields 0 and still advances
// the state, so a stray negative range cannot shift every later draw.
int32_t RandomInt(FrameContext& context, int32_t n) {
  uint32_t state = context.RandomSeed();
  const int32_t value = DrawRandomInt(state, n);
  context.SetRandomSeed(state);
  return value;
}

}  // namespace orvanta
