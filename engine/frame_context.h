// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/reveal_history.h"
#include "platform/raster_context.h"

namespace orvanta {

class RegionCollector;

// The pattern seed of a run that names none. A constant, so that the
// library, the renderer and the integrations draw the same frames from the
// same inputs whatever else the process did before; only the test bench
// derives its seed from the Picture (its handle).
inline constexpr uint32_t kDefaultPatternSeed = 0;

// Everything an effect procedure draws with besides its seven arguments,
// passed to every call: what the raster operations use (the row threads and
// scratch memory, raster_context.h), the effects' shared generator, the
// pattern seed, the region collector of frames on demand and a request to
// give up. Nothing an effect reads lives anywhere else, so two contexts on
// two threads give each their own frames, and equal contexts equal frames
// whatever else the process did before.
//
// Whoever draws owns one and keeps it for as long as its frames belong
// together: the test bench's component for the life of the program (its
// generator carries from run to run), the library for a run or a call, the
// renderer for each drawing thread. One thread at a time draws with it;
// Cancel may come from any thread.
class FrameContext : public RasterContext {
 public:
  FrameContext() = default;
  // A context for a run: its pattern seed and the generator's starting
  // state.
  FrameContext(uint32_t pattern_seed, uint32_t random_seed) : pattern_seed_(pattern_seed), random_seed_(random_seed) {}

  // The value effects that derive a pattern or a direction from the
  // incoming picture read, fixed for a run: the random reveals seed the
  // generator with it, the turning shapes take their direction from its
  // lowest bit. The test bench sets it to the Picture's handle.
  uint32_t PatternSeed() const { return pattern_seed_; }
  void SetPatternSeed(uint32_t seed) { pattern_seed_ = seed; }

  // The state of the effects' shared pseudo-random generator (random.h),
  // which carries from frame to frame.
  uint32_t RandomSeed() const { return random_seed_; }
  void SetRandomSeed(uint32_t seed) { random_seed_ = seed; }

  // While one is set, CopyThroughRegion unites its regions into it instead
  // of copying (region_toolkit.h). Not owned.
  RegionCollector* Collector() const { return collector_; }
  void SetCollector(RegionCollector* collector) { collector_ = collector; }

  // A request, from any thread, that drawing of many frames with this
  // context stop before its next frame; a frame under way is finished.
  // It stays until Resume.
  void Cancel() { cancelled_.store(true, std::memory_order_relaxed); }
  void Resume() { cancelled_.store(false, std::memory_order_relaxed); }
  bool Cancelled() const { return cancelled_.load(std::memory_order_relaxed); }

  // What frames on demand of the collected effects drawn with this context
  // keep from call to call (reveal_history.h): bounded, and given back with
  // Release.
  RevealHistory& Reveals() { return reveals_; }

 private:
  RevealHistory reveals_;
  uint32_t pattern_seed_ = kDefaultPatternSeed;
  uint32_t random_seed_ = 0;
  RegionCollector* collector_ = nullptr;
  std::atomic<bool> cancelled_{false};
};

}  // namespace orvanta
