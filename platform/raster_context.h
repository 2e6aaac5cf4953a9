// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace orvanta {

class RowThreads;

// What the raster operations drawn on one thread work with besides their
// bitmaps: the row threads their row loops are shared among, and scratch
// memory kept from one operation to the next. Every operation that uses
// either takes the context as its first argument; there is no hidden
// default, so what a caller sets here is all an operation can reach.
//
// Whoever draws owns one (a run, a renderer's drawing thread, a caller of
// frames on demand) and uses it on one thread at a time. Two contexts share
// nothing, so two drawing threads with one each neither disturb nor wait
// for each other, and what a context keeps goes with it.
class RasterContext {
 public:
  // Every row loop runs on the calling thread.
  RasterContext() = default;
  // The threads are borrowed and must outlive the context's use of them.
  explicit RasterContext(RowThreads* threads) : threads_(threads) {}
  RasterContext(const RasterContext&) = delete;
  RasterContext& operator=(const RasterContext&) = delete;

  // The row threads, or nullptr: every loop on the calling thread.
  RowThreads* Threads() const { return threads_; }
  void SetThreads(RowThreads* threads) { threads_ = threads; }

  // Room for `bytes` bytes for the operation under way, which its row
  // threads may write in disjoint parts; the next operation reuses it, so
  // nothing it holds outlives the operation. Kept from call to call: a
  // squeeze redraws a whole frame every frame, and fresh memory each time
  // would cost more than the copies made in it. It grows to what the
  // largest operation asked for and stays there until ReleaseScratch.
  std::span<uint8_t> Scratch(std::size_t bytes);
  std::size_t ScratchBytes() const { return scratch_.capacity(); }
  // Gives the scratch memory back, as an owner does when it stops drawing
  // for a while.
  void ReleaseScratch();

 private:
  RowThreads* threads_ = nullptr;
  std::vector<uint8_t> scratch_;
};

}  // namespace orvanta
