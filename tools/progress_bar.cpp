// SPDX-License-Identifier: MIT
#include "tools/progress_bar.h"

#include <unistd.h>

#include <cstdio>

namespace orvanta::cli {

// Redraws one terminal line in place with a bar, a count and a time estimate. Whether to show it
// is settled once, here; a total of zero or less hides it, which also keeps Update from dividing
// by zero.
ProgressBar::ProgressBar(int total, std::string unit)
    : total_(total), unit_(std::move(unit)), shown_(total > 0 && isatty(STDERR_FILENO) == 1) {}

void ProgressBar::Update(int done) {
  if (!shown_) return;
  const Clock::time_point now = Clock::now();
  if (done < total_ && now - drawn_ < std::chrono::milliseconds(100)) return;
  drawn_ = now;
  constexpr int kWidth = 40;
  const int filled = done * kWidth / total_;
  const double elapsed = std::chrono::duration<double>(now - start_).count();
  // Assumes the pace so far holds: 10 of 40 done after 5 s leaves 5 * 30 / 10 = 15 s.
  const int seconds_left = done > 0 ? static_cast<int>(elapsed * (total_ - done) / done + 0.5) : 0;
  std::fprintf(stderr, "\r[%s%s] %d/%d %s, %d s left  ", std::string(filled, '#').c_str(),
               std::string(kWidth - filled, '.').c_str(), done, total_, unit_.c_str(), seconds_left);
  if (done == total_) std::fputc('\n', stderr);
  std::fflush(stderr);
}

}  // namespace orvanta::cli
