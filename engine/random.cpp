// SPDX-License-Identifier: MIT
#include "engine/random.h"

#include <atomic>

namespace orvanta {

namespace {

// Only the test bench's worker draws from the process-wide state, but it is
// atomic (with relaxed order, so no cost worth naming) to keep a test or a
// caller that reads it from another thread free of data races. Its sequence
// is only defined for one drawing thread at a time.
std::atomic<uint32_t> process_state{0};

thread_local std::atomic<uint32_t>* current_state = &process_state;

}  // namespace

uint32_t RandomSeed() { return current_state->load(std::memory_order_relaxed); }

void SetRandomSeed(uint32_t seed) { current_state->store(seed, std::memory_order_relaxed); }

// The lent state is a private atomic copy, so the generator's code path is
// the same whichever state it draws from; the owner gets the final value
// when the scope ends.
GeneratorScope::GeneratorScope(uint32_t& state) : previous_(current_state), lent_(state), owner_(state) {
  current_state = &lent_;
}

GeneratorScope::~GeneratorScope() {
  owner_ = lent_.load(std::memory_order_relaxed);
  current_state = previous_;
}

// The state advances in unsigned arithmetic, which wraps modulo 2^32 by
// definition. A negative n is treated like 0: it yields 0 and still advances
// the state, so a stray negative range cannot shift every later draw.
int32_t RandomInt(int32_t n) {
  uint32_t state = RandomSeed();
  const int32_t value = DrawRandomInt(state, n);
  SetRandomSeed(state);
  return value;
}

}  // namespace orvanta
