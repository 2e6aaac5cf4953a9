// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace orvanta::bench {

// Milliseconds of `runs` runs of `work`, sorted: on a shared machine the
// median says what a run costs and the ends how far it strays.
template <typename Work>
std::vector<double> TimeRuns(int runs, Work&& work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times;
}

// One line: what was timed, the median, the range and a further figure.
inline void PrintTimes(const char* what, const std::vector<double>& times, const char* note = "") {
  std::printf("%-48s %9.2f ms  (%.2f to %.2f) %s\n", what, times[times.size() / 2], times.front(), times.back(), note);
}

}  // namespace orvanta::bench
