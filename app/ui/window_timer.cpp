// SPDX-License-Identifier: MIT
#include "app/ui/window_timer.h"

namespace orvanta::bench {

// The tick source base is built before the timer base that keeps a
// reference to it; the clock member is used only once start arrives.
WindowTimer::WindowTimer(int32_t interval_milliseconds)
    : IntervalTimer(interval_milliseconds, static_cast<TickSource&>(*this)) {
  clock_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&clock_, &QTimer::timeout, &clock_, [this] { Tick(); });
}

void WindowTimer::StartTicks(int32_t interval_milliseconds) { clock_.start(interval_milliseconds); }

void WindowTimer::StopTicks() { clock_.stop(); }

}  // namespace orvanta::bench
