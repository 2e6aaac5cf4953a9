// SPDX-License-Identifier: MIT
#include "app/logic/interval_timer.h"

namespace orvanta::bench {

// Turns start and stop into calls on the tick source, and its ticks into events; running_ drops a
// tick that arrives after stop, in_tick_ one that arrives during another.
IntervalTimer::IntervalTimer(int32_t interval_milliseconds, TickSource& source)
    : interval_(interval_milliseconds), source_(source) {}

void IntervalTimer::Input(int input, dataflow::Value&, uint16_t) {
  if (input == start) {
    running_ = true;
    source_.StartTicks(interval_);
  } else if (input == stop) {
    running_ = false;
    source_.StopTicks();
  }
}

void IntervalTimer::Tick() {
  if (!running_ || in_tick_) return;
  in_tick_ = true;
  tick.Fire();
  in_tick_ = false;
}

}  // namespace orvanta::bench
