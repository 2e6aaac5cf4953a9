// SPDX-License-Identifier: MIT
#pragma once

// What frames on demand of the collected effects keep between calls, in the
// context of whoever draws them: for the last few runs asked for, the frame
// from which each pixel shows the Picture, as far as frames have been
// collected. Frame k of such a run is then one pass over the pixels, and the
// frame after the last one collected costs one more frame's region: so an
// editor scrubbing back and forth or a pipeline playing frame after frame
// never collects a frame twice. It holds no pixels of either picture, only
// where and when they turn, so it serves moving pictures as well.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/frame_plan.h"
#include "platform/region.h"

namespace orvanta {

class RevealHistory {
 public:
  // Never revealed, in first_new.
  static constexpr uint16_t kNever = 0x7FFF;
  // The runs kept, and the bytes their maps may take together; a run whose
  // map alone is larger is not kept (its frames are collected afresh each
  // call).
  static constexpr std::size_t kMostRuns = 2;
  static constexpr std::size_t kMostBytes = std::size_t{64} << 20;

  // What a run's reveals depend on: the effect's procedure, the size, the
  // plan and the seeds.
  struct Key {
    const void* procedure;
    int32_t W, H;
    FramePlan plan;
    uint32_t seed, pattern_seed;
    friend bool operator==(const Key&, const Key&) = default;
  };

  struct Run {
    explicit Run(const Key& run_key);

    Key key;
    int32_t collected = 0;            // frames 0 to collected - 1 are in first_new
    uint32_t generator = 0;           // the generator's state after them
    Region revealed;                  // their union
    std::vector<uint16_t> first_new;  // per pixel, bottom row first as the bitmaps store them
  };

  // The run of that key, kept as the most recent one, or a fresh one the
  // history does not keep when its map would not fit.
  Run& RunFor(const Key& key);
  std::size_t Bytes() const;
  void Release() { runs_.clear(); }

 private:
  std::vector<std::unique_ptr<Run>> runs_;  // the most recently used first
  std::unique_ptr<Run> unkept_;
};

}  // namespace orvanta
