// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "platform/dataflow.h"

namespace orvanta::bench {

// Whatever delivers the periodic ticks on the window thread (the window's
// event loop in the program, a hand-driven clock in tests).
class TickSource {
 public:
  virtual ~TickSource() = default;
  virtual void StartTicks(int32_t interval_milliseconds) = 0;
  virtual void StopTicks() = 0;
};

// An interval timer: start makes ticks follow every interval counted from
// the start, stop ends them. A tick that arrives while the previous tick's
// handling is still running (a nested event loop) is dropped.
class IntervalTimer : public dataflow::Element {
 public:
  enum InputNumber { start = 0, stop = 1 };

  IntervalTimer(int32_t interval_milliseconds, TickSource& source);

  void Input(int input, dataflow::Value& data, uint16_t index) override;
  // Called by the tick source at every interval.
  void Tick();

  dataflow::Event tick;

 private:
  int32_t interval_;
  TickSource& source_;
  bool running_ = false;
  bool in_tick_ = false;
};

}  // namespace orvanta::bench
