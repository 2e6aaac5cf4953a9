#pragma once

#include <atomic>
#include <cstdint>

namespace orvanta {

// The effects' shared pseudo-random generator. By default one process-wide
// 32-bit state, 0 at start and never seeded from the clock, which the test
// bench's single worker uses one frame at a time. A thread can lend the
// generator a state of its own with GeneratorScope: until the scope ends,
// every draw on that thread reads and advances that state instead, so runs
// and on-demand frames on several threads draw their own sequences without
// taking turns.
uint32_t RandomSeed();
void SetRandomSeed(uint32_t seed);

// Points this thread's generator at `state` for the life of the scope, then
// back at whatever it used before (scopes nest).
class GeneratorScope {
 public:
  explicit GeneratorScope(uint32_t& state);
  ~GeneratorScope();
  GeneratorScope(const GeneratorScope&) = delete;
  GeneratorScope& operator=(const GeneratorScope&) = delete;

 private:
  std::atomic<uint32_t>* previous_;
  std::atomic<uint32_t> lent_;
  uint32_t& owner_;
};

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

// Advances the state (seed * 134775813 + 1 mod 2^32) and yields the high 32
// bits of seed * n: a number from 0 to n - 1 (0 for n <= 0, the state
// advancing all the same).
int32_t RandomInt(int32_t n);

// The same draw from a state held in a local variable.
constexpr int32_t DrawRandomInt(uint32_t& state, int32_t n) {
  state = NextRandomState(state);
  if (n <= 0) return 0;
  return static_cast<int32_t>((uint64_t{state} * static_cast<uint32_t>(n)) >> 32);
}

// Draws in a row from this thread's generator with its state held here in
// between: taken when the object is made and given back when it ends (also
// when the drawing throws), so the draws are those RandomInt would give,
// without a trip to the thread's generator for each of thousands of cells.
// Nothing else may draw while it lives.
class RandomDraws {
 public:
  RandomDraws() : state_(RandomSeed()) {}
  ~RandomDraws() { SetRandomSeed(state_); }
  RandomDraws(const RandomDraws&) = delete;
  RandomDraws& operator=(const RandomDraws&) = delete;

  int32_t Int(int32_t n) { return DrawRandomInt(state_, n); }

 private:
  uint32_t state_;
};

// Saves RandomSeed, seeds it with a value, and puts the saved state back when
// it leaves scope (also when the drawing throws).
class ScopedRandomSeed {
 public:
  explicit ScopedRandomSeed(uint32_t seed) : saved_(RandomSeed()) { SetRandomSeed(seed); }
  ~ScopedRandomSeed() { SetRandomSeed(saved_); }
  ScopedRandomSeed(const ScopedRandomSeed&) = delete;
  ScopedRandomSeed& operator=(const ScopedRandomSeed&) = delete;

 private:
  uint32_t saved_;
};

}  // namespace orvanta
