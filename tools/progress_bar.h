// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <string>

#include "tools/frame_sink.h"

namespace orvanta::cli {

// A bar on stderr for a long job (frames done, of how many, and the time
// left), shown only when stderr is a terminal, so logs and pipes get
// nothing. Redrawn at most ten times a second, and once at the end.
class ProgressBar {
 public:
  ProgressBar(int total, std::string unit);
  void Update(int done);

 private:
  using Clock = std::chrono::steady_clock;
  int total_;
  std::string unit_;
  bool shown_;
  Clock::time_point start_ = Clock::now();
  Clock::time_point drawn_{};
};

// Hands each frame on to a sink and counts it on a progress bar.
class ProgressSink : public FrameSink {
 public:
  ProgressSink(FrameSink& sink, int frame_count) : sink_(sink), progress_(frame_count, "frames") {}
  void Frame(const Bitmap& display) override {
    sink_.Frame(display);
    progress_.Update(++frames_);
  }
  [[nodiscard]] std::optional<std::string> Finish() override { return sink_.Finish(); }

 private:
  FrameSink& sink_;
  ProgressBar progress_;
  int frames_ = 0;
};

}  // namespace orvanta::cli
