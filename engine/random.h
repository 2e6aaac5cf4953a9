// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "engine/frame_context.h"

namespace orvanta {

// The effects' shared pseudo-random generator. Its one 32-bit state lives in
// the frame context (frame_context.h): a fresh context starts at 0 and is
// never seeded from the clock. Whoever owns the context owns the sequence,
// so runs and frames on demand on several threads, each with its own
// context, draw their own sequences without taking turns.

// The generator's step: state * 134775813 + 1, wrapping modulo 2^32. Code
// that follows the sequence in local variables for speed uses this too.
inline constexpr uint32_t kRandomMultiplier = 134775813;
constexpr uint32_t NextRandomState(uint32_t state) { return state * kRandomMultiplier + 1; }

// A number of generator steps folded into one multiply and add, in
// unsigned arithmetic that wraps modulo 2^32 like the generator's: the state
// any number of draws ahead, without drawing them.
struct Jump {
  uint32_t multiplier = 1;
  uint32_t increment = 0;

  constexpr uint32_t operator()(uint32_t state) const { return state * multiplier + increment; }
  // This jump, then the other.
  constexpr Jump Then(const Jump& other) const {
    return {multiplier * other.multiplier, increment * other.multiplier + other.increment};
  }
};

// NextRandomState applied steps times, by repeated squaring.
constexpr Jump JumpOf(uint64_t steps) {
  Jump jump, power{kRandomMultiplier, 1};
  for (; steps != 0; steps >>= 1, power = power.Then(power)) {
    if ((steps & 1) != 0) jump = jump.Then(power);
  }
  return jump;
}

// The same draw from a state held in a local variable: advances the state
// and yields the high 32 bits of state * n, a number from 0 to n - 1 (0 for
// n <= 0, the state advancing all the same).
constexpr int32_t DrawRandomInt(uint32_t& state, int32_t n) {
  state = NextRandomState(state);
  if (n <= 0) return 0;
  return static_cast<int32_t>((uint64_t{state} * static_cast<uint32_t>(n)) >> 32);
}

// One draw from the context's generator.
int32_t RandomInt(FrameContext& context, int32_t n);

// Draws in a row from the context's generator with its state held here in
// between: taken when the object is made and given back when it ends (also
// when the drawing throws), so the draws are those RandomInt would give,
// without a trip to the context for each of thousands of cells. Nothing
// else may draw from the context while it lives.
class RandomDraws {
 public:
  explicit RandomDraws(FrameContext& context) : context_(context), state_(context.RandomSeed()) {}
  ~RandomDraws() { context_.SetRandomSeed(state_); }
  RandomDraws(const RandomDraws&) = delete;
  RandomDraws& operator=(const RandomDraws&) = delete;

  int32_t Int(int32_t n) { return DrawRandomInt(state_, n); }

 private:
  FrameContext& context_;
  uint32_t state_;
};

// Saves the context's generator state, seeds it with a value, and puts the
// saved state back when it leaves scope (also when the drawing throws).
class ScopedRandomSeed {
 public:
  ScopedRandomSeed(FrameContext& context, uint32_t seed) : context_(context), saved_(context.RandomSeed()) {
    context.SetRandomSeed(seed);
  }
  ~ScopedRandomSeed() { context_.SetRandomSeed(saved_); }
  ScopedRandomSeed(const ScopedRandomSeed&) = delete;
  ScopedRandomSeed& operator=(const ScopedRandomSeed&) = delete;

 private:
  FrameContext& context_;
  uint32_t saved_;
};

}  // namespace orvanta
