#include "engine/random.h"

#include <atomic>

namespace orvanta {

namespace {

// Only the transition worker draws, but the state is atomic (with relaxed
// order, so no cost worth naming) to keep a test or a caller that reads it
// from another thread free of data races. The sequence itself is only
// defined for one drawing thread at a time.
std::atomic<uint32_t> random_state{0};

}  // namespace

uint32_t RandomSeed() { return random_state.load(std::memory_order_relaxed); }

void SetRandomSeed(uint32_t seed) { random_state.store(seed, std::memory_order_relaxed); }

// The state advances in unsigned arithmetic, which wraps modulo 2^32 by
// definition. A negative n is treated like 0: it yields 0 and still advances
// the state, so a stray negative range cannot shift every later draw.
int32_t RandomInt(int32_t n) {
  const uint32_t state = NextRandomState(RandomSeed());
  SetRandomSeed(state);
  if (n <= 0) return 0;
  return static_cast<int32_t>((uint64_t{state} * static_cast<uint32_t>(n)) >> 32);
}

}  // namespace orvanta
