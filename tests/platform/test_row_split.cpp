// SPDX-License-Identifier: MIT
#include "platform/row_split.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace orvanta {
namespace {

struct SplitCase {
  const char* name;
  int threads;
  int32_t rows;
  int64_t pixels_per_row;
  int64_t min_band_pixels;
  int expected_bands;
};

// Every row is visited exactly once, in as many bands as the work is worth
// and the threads allow, and the bands differ in size by one row at most.
TEST(RowThreads, CoverEveryRowOnceInBalancedBands) {
  const SplitCase cases[] = {
      {"more rows than threads", 3, 10, 100, 1, 3},
      {"fewer rows than threads", 4, 2, 100, 1, 2},
      {"one row", 4, 1, 100, 1, 1},
      {"no rows", 4, 0, 100, 1, 0},
      {"too little work to split", 4, 100, 10, 1000, 1},
      {"work worth two bands", 4, 100, 10, 500, 2},
      {"a single thread", 1, 50, 100, 1, 1},
  };
  for (const SplitCase& split : cases) {
    SCOPED_TRACE(split.name);
    RowThreads threads(split.threads, split.min_band_pixels);
    std::vector<std::atomic<int>> visits(static_cast<std::size_t>(split.rows));
    std::atomic<int> bands{0}, smallest{split.rows}, largest{0};
    SplitRows(&threads, split.rows, split.pixels_per_row, [&](int32_t first, int32_t end) {
      ++bands;
      for (int32_t row = first; row < end; ++row) ++visits[static_cast<std::size_t>(row)];
      smallest = std::min(smallest.load(), end - first);
      largest = std::max(largest.load(), end - first);
    });
    EXPECT_EQ(bands, split.expected_bands);
    for (const std::atomic<int>& count : visits) EXPECT_EQ(count, 1);
    if (split.rows > 0) {
      EXPECT_LE(largest - smallest, 1);
    }
  }
}

TEST(RowThreads, RunOnTheCallingThreadWithoutThreads) {
  const std::thread::id caller = std::this_thread::get_id();
  int bands = 0;
  SplitRows(nullptr, 100, 100, [&](int32_t first, int32_t end) {
    ++bands;
    EXPECT_EQ(first, 0);
    EXPECT_EQ(end, 100);
    EXPECT_EQ(std::this_thread::get_id(), caller);
  });
  EXPECT_EQ(bands, 1);
}

// Every band, the helpers' too, may start a loop of its own with the same
// threads: it runs whole on the band's thread rather than wait for threads
// that are busy with the outer loop.
TEST(RowThreads, RunALoopStartedInsideABandWholeOnItsThread) {
  RowThreads threads(3, 1);
  std::atomic<int> inner_bands{0}, inner_rows{0};
  SplitRows(&threads, 3, 1, [&](int32_t, int32_t) {
    SplitRows(&threads, 10, 1, [&](int32_t first, int32_t end) {
      ++inner_bands;
      inner_rows += end - first;
    });
  });
  EXPECT_EQ(inner_bands, 3);
  EXPECT_EQ(inner_rows, 30);
}

// The second pass sees the bands of the first, and starts only once every
// band has finished the first.
TEST(RowThreads, RunTheSecondPassOverTheSameBandsAfterTheWholeFirst) {
  RowThreads threads(4, 1);
  std::mutex mutex;
  std::vector<std::pair<int32_t, int32_t>> first_bands, second_bands;
  std::atomic<int> first_passes_done{0};
  int first_passes_seen_by_second = 4;
  SplitRowsInTwoPasses(
      &threads, 10, 1,
      [&](int32_t first, int32_t end) {
        // The calling thread's band lags, so that a second pass started too
        // early would find its first pass unfinished.
        if (first == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const std::lock_guard lock(mutex);
        first_bands.emplace_back(first, end);
        ++first_passes_done;
      },
      [&](int32_t first, int32_t end) {
        const std::lock_guard lock(mutex);
        second_bands.emplace_back(first, end);
        first_passes_seen_by_second = std::min(first_passes_seen_by_second, first_passes_done.load());
      });
  std::sort(first_bands.begin(), first_bands.end());
  std::sort(second_bands.begin(), second_bands.end());
  EXPECT_EQ(first_bands.size(), 4u);
  EXPECT_EQ(first_bands, second_bands);
  EXPECT_EQ(first_passes_seen_by_second, 4);
}

// The helpers stay ready across many loops in a row, as a run's frames use
// them.
TEST(RowThreads, ServeManyLoopsInARow) {
  RowThreads threads(4, 1);
  std::vector<int> rows(64);
  for (int loop = 0; loop < 2000; ++loop) {
    SplitRows(&threads, 64, 1, [&](int32_t first, int32_t end) {
      for (int32_t row = first; row < end; ++row) ++rows[static_cast<std::size_t>(row)];
    });
  }
  for (int count : rows) EXPECT_EQ(count, 2000);
}

// A band that throws, the caller's own or a helper's, ends the loop only
// once every other band has finished, its exception reaches the caller, and
// every later loop is shared among all the threads again.
TEST(RowThreads, ABandThatThrowsWaitsForTheOthersAndLeavesEveryThreadServing) {
  RowThreads threads(4, 1);
  for (const int32_t throwing_band : {0, 2}) {
    SCOPED_TRACE(throwing_band == 0 ? "the caller's band" : "a helper's band");
    std::atomic<int> finished{0};
    EXPECT_THROW(SplitRows(&threads, 4, 1,
                           [&](int32_t first, int32_t) {
                             if (first == throwing_band) throw std::runtime_error("band failed");
                             std::this_thread::sleep_for(std::chrono::milliseconds(20));
                             ++finished;
                           }),
                 std::runtime_error);
    EXPECT_EQ(finished, 3);
    for (int loop = 0; loop < 3; ++loop) {
      std::mutex mutex;
      std::set<std::thread::id> ids;
      SplitRows(&threads, 4, 1, [&](int32_t, int32_t) {
        const std::lock_guard lock(mutex);
        ids.insert(std::this_thread::get_id());
      });
      EXPECT_EQ(ids.size(), 4u);
    }
  }
}

}  // namespace
}  // namespace orvanta
