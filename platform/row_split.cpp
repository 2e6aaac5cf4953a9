// SPDX-License-Identifier: MIT
#include "platform/row_split.h"

#include <algorithm>
#include <cassert>
#include <exception>

namespace orvanta {
namespace {

// The rows of band `index` of `bands` over [0, rows): the first rows % bands
// bands get one row more.
void BandRows(int32_t rows, int bands, int index, int32_t& first, int32_t& end) {
  // 10 rows in 4 bands: base 2, extra 2, giving [0, 3), [3, 6), [6, 8), [8, 10).
  const int32_t base = rows / bands, extra = rows % bands;
  first = index * base + std::min<int32_t>(index, extra);
  end = first + base + (index < extra ? 1 : 0);
  // The bands tile the rows: each lies inside them, and the last ends with them.
  assert(0 <= first && first <= end && end <= rows && "band inside the rows");
  assert((index != bands - 1 || end == rows) && "the last band ends with the rows");
}

}  // namespace

RowThreads::RowThreads(int count, int64_t min_band_pixels) : min_band_pixels_(std::max<int64_t>(min_band_pixels, 1)) {
  for (int index = 1; index < count; ++index) helpers_.emplace_back([this, index] { Help(index); });
}

RowThreads::~RowThreads() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  start_.notify_all();
  for (std::thread& helper : helpers_) helper.join();
}

// A band that throws does not stop the others: the loop waits for every
// band, so that none still writes when the caller goes on, and the caller
// then rethrows the first failure (its own band's before a helper's). The
// helpers are then ready for the next loop as after any other.
void RowThreads::Run(int32_t rows, int64_t pixels_per_row, BandBody body, void* context) {
  const int64_t worth = std::max<int64_t>(1, rows * std::max<int64_t>(pixels_per_row, 1) / min_band_pixels_);
  const int bands = static_cast<int>(std::min<int64_t>({Count(), worth, rows}));
  if (bands <= 1 || running_.exchange(true)) {
    body(context, 0, rows);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    rows_ = rows;
    bands_ = bands;
    body_ = body;
    context_ = context;
    pending_ = bands - 1;
    ++generation_;
  }
  start_.notify_all();
  std::exception_ptr failure;
  try {
    int32_t first = 0, end = 0;
    BandRows(rows, bands, 0, first, end);
    body(context, first, end);
  } catch (...) {
    failure = std::current_exception();
  }
  {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return pending_ == 0; });
    if (!failure) failure = helper_failure_;
    helper_failure_ = nullptr;
  }
  running_ = false;
  if (failure) std::rethrow_exception(failure);
}

void RowThreads::Help(int index) {
  uint64_t seen = 0;
  std::unique_lock lock(mutex_);
  for (;;) {
    start_.wait(lock, [&] { return stopping_ || generation_ != seen; });
    if (stopping_) return;
    seen = generation_;
    if (index >= bands_) continue;
    int32_t first = 0, end = 0;
    BandRows(rows_, bands_, index, first, end);
    const BandBody body = body_;
    void* context = context_;
    lock.unlock();
    std::exception_ptr failure;
    try {
      body(context, first, end);
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    if (failure && !helper_failure_) helper_failure_ = std::move(failure);
    if (--pending_ == 0) done_.notify_one();
  }
}

}  // namespace orvanta
