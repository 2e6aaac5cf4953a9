// SPDX-License-Identifier: MIT
#include "app/logic/wrapping_counter.h"

#include "platform/int32.h"

namespace orvanta::bench {

// Holds one number that next and previous move by the step, jumping to the opposite end once it
// passes a bound. The start value, like a set one, is not checked against the range.
WrappingCounter::WrappingCounter(const Settings& settings) : settings_(settings), value_(settings.start) {}

void WrappingCounter::Input(int input, dataflow::Value& data, uint16_t) {
  switch (input) {
    case next:
      value_ = WrapAdd(value_, settings_.step);
      // The overshoot is dropped: with range 0 to 9 and step 4, 8 becomes 12 and then 0, not 2.
      if (value_ > settings_.maximum) value_ = settings_.minimum;
      events.stepped.Fire(value_);
      break;
    case previous:
      value_ = WrapSub(value_, settings_.step);
      if (value_ < settings_.minimum) value_ = settings_.maximum;
      events.stepped.Fire(value_);
      break;
    case set:
      value_ = data.ReadInteger();
      events.set.Fire(value_);
      break;
    default: break;
  }
}

void WrappingCounter::Get(int getter, dataflow::Value& out, uint16_t) {
  out = getter == value ? dataflow::Value(value_) : dataflow::Value();
}

}  // namespace orvanta::bench
