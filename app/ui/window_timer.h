// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include <QTimer>

#include "app/logic/interval_timer.h"

namespace orvanta::bench {

// The interval timer with its ticks delivered by the window thread's event
// loop.
class WindowTimer : private TickSource, public IntervalTimer {
 public:
  explicit WindowTimer(int32_t interval_milliseconds);

  const QTimer& Clock() const { return clock_; }

 private:
  void StartTicks(int32_t interval_milliseconds) override;
  void StopTicks() override;

  QTimer clock_;
};

}  // namespace orvanta::bench
