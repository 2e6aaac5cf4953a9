// SPDX-License-Identifier: MIT
#pragma once

#include <deque>
#include <future>
#include <memory>
#include <optional>

#include "orvanta/frame.hpp"
#include "orvanta/transition.hpp"
#include "platform/bitmap.h"
#include "tools/arguments.h"

namespace orvanta::cli::video {

// Frames on demand of one transition drawn a few at once on their own
// threads, each from copies of its two pictures, and handed back in the
// order they were started. Frames on demand may be drawn in any order and
// on any threads; the blending effects draw every frame before the one
// asked for, so a transition's later frames cost the most and gain the most
// from drawing side by side.
class ParallelFrames {
 public:
  // As many at once as the machine has cores for, within a memory budget
  // for the frames in flight.
  ParallelFrames(const api::Options& options, int32_t width, int32_t height);
  ~ParallelFrames();

  bool Full() const { return jobs_.size() >= limit_; }
  bool Empty() const { return jobs_.empty(); }
  // Starts drawing the frame at position k / M between the two, for the
  // options' plan of M + 1 frames (the time mapping's, orvanta/frame.hpp).
  void Start(const Bitmap& from, const Bitmap& to, int32_t k);
  // Waits for the oldest frame started and hands it over.
  [[nodiscard]] std::optional<Failure> TakeOldest(Bitmap& out);

 private:
  struct Job;
  api::Options options_;
  // The luma maps of the transition's frames, computed once for all of them.
  std::shared_ptr<api::LumaCache> maps_ = api::LumaCache::Create();
  std::size_t limit_;
  std::deque<std::unique_ptr<Job>> jobs_;
};

}  // namespace orvanta::cli::video
