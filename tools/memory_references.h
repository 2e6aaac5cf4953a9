// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/page_allocator.h"
#include "platform/row_split.h"

namespace orvanta::cli {

// What one reference took: the median, fastest and slowest of its windows.
struct ReferenceFigures {
  double median_ms = 0;
  double fastest_ms = 0;
  double slowest_ms = 0;
  int windows = 0;
  // How far the windows strayed, as a share of the median.
  double Spread() const { return median_ms > 0 ? (slowest_ms - fastest_ms) / median_ms : 0; }
};

// The memory limits an effect's frame is held against, for 32-bit frames of
// one size: one memcpy on one thread; with more threads, the same copy
// split among them; and a pass that reads two frames and writes a third
// (what a blend does) on as many threads. Each Sample takes one short
// window of each, a median over repeated passes; called between the
// effects, the windows spread over the whole run, so that the median over
// them does not move with whatever else the machine was doing in one of
// them.
class MemoryReferences {
 public:
  MemoryReferences(int32_t width, int32_t height, int threads);

  void Sample();
  // The last window of the one-thread memcpy.
  double LastMemcpyMs() const { return memcpy_.empty() ? 0 : memcpy_.back(); }

  ReferenceFigures Memcpy() const;
  std::optional<ReferenceFigures> ThreadedMemcpy() const;  // with more than one thread
  ReferenceFigures ThreeStream() const;
  int Threads() const { return threads_.Count(); }

 private:
  using FrameBytes = std::vector<uint8_t, PageAllocator<uint8_t>>;

  int32_t height_;
  std::size_t row_bytes_;
  // Page-aligned like pixel storage, so that the passes meet the memory
  // layout the effects do.
  FrameBytes first_, second_, target_;
  RowThreads threads_;
  std::vector<double> memcpy_, threaded_memcpy_, three_stream_;
};

}  // namespace orvanta::cli
