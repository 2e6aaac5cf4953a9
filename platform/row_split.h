// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace orvanta {

// Threads that share the pixel work of one frame by rows. A run that wants
// it makes a RowThreads and puts it in its drawing context
// (raster_context.h); the raster layer and the pixel effects then hand their
// row loops to SplitRows with the context's threads, which gives each thread
// a band of whole rows. The bands write disjoint rows and read only what a
// single pass would read, so the frame is the same bit for bit whatever the
// number of threads.
//
// Pixel work and the scan conversion of shapes into regions, which gives each
// row its spans from that row alone, are split; every draw from the shared
// random generator stays on the drawing thread, in its order.
class RowThreads {
 public:
  // count threads in all, the calling thread among them. A loop of fewer
  // than min_band_pixels pixels per thread is not split: waking the helpers
  // would cost more than it saves.
  explicit RowThreads(int count, int64_t min_band_pixels = kDefaultMinBandPixels);
  ~RowThreads();
  RowThreads(const RowThreads&) = delete;
  RowThreads& operator=(const RowThreads&) = delete;

  int Count() const { return static_cast<int>(helpers_.size()) + 1; }

  // Runs body(context, first_row, end_row) over the bands of [0, rows) and
  // returns when all are done. A loop started while another is under way
  // (from inside a band, on any thread) runs whole on its thread. When body
  // throws in a band, Run still waits for every other band and then
  // rethrows the first failure to its caller; the threads serve the next
  // loop as before. The bands depend only on rows, pixels_per_row and these
  // threads, so two loops alike in both are banded alike.
  using BandBody = void (*)(void* context, int32_t first_row, int32_t end_row);
  void Run(int32_t rows, int64_t pixels_per_row, BandBody body, void* context);

  static constexpr int64_t kDefaultMinBandPixels = 64 * 1024;

 private:
  void Help(int index);

  int64_t min_band_pixels_;
  std::vector<std::thread> helpers_;
  std::mutex mutex_;
  std::condition_variable start_, done_;
  uint64_t generation_ = 0;
  int pending_ = 0;
  std::exception_ptr helper_failure_;  // the first a helper's band raised in the loop under way
  bool stopping_ = false;
  std::atomic<bool> running_{false};  // a loop is under way
  int32_t rows_ = 0;
  int bands_ = 0;
  BandBody body_ = nullptr;
  void* context_ = nullptr;
};

// Calls body(first_row, end_row) for bands covering rows 0 to rows - 1, on
// the threads or, with none, once on this thread. body must touch only its
// own rows of the destination.
template <typename Body>
void SplitRows(RowThreads* threads, int32_t rows, int64_t pixels_per_row, const Body& body) {
  if (rows <= 0) return;
  if (threads == nullptr) {
    body(int32_t{0}, rows);
    return;
  }
  threads->Run(
      rows, pixels_per_row,
      [](void* context, int32_t first_row, int32_t end_row) {
        (*static_cast<const Body*>(context))(first_row, end_row);
      },
      const_cast<Body*>(&body));
}

// Calls first_pass(first_row, end_row) for bands covering rows 0 to rows - 1
// as SplitRows does and, once every band has finished it, second_pass over
// the very same bands: a band may then read what another band's first pass
// left, such as copies of rows that the other band's second pass
// overwrites.
template <typename FirstPass, typename SecondPass>
void SplitRowsInTwoPasses(RowThreads* threads, int32_t rows, int64_t pixels_per_row, const FirstPass& first_pass,
                          const SecondPass& second_pass) {
  SplitRows(threads, rows, pixels_per_row, first_pass);
  SplitRows(threads, rows, pixels_per_row, second_pass);
}

}  // namespace orvanta
