// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "platform/dataflow.h"

namespace orvanta::bench {

// A source of pseudo-random whole numbers between minimum and maximum with a
// generator of its own, never seeded from the clock: every program start
// yields the same sequence.
class RandomPicker : public dataflow::Element {
 public:
  enum InputNumber { pick = 0 };

  static constexpr uint32_t kInitialState = 0x12345678u;

  RandomPicker(double minimum, double maximum);

  void Input(int input, dataflow::Value& data, uint16_t index) override;

  dataflow::Event picked;

 private:
  double minimum_;
  double maximum_;
  uint32_t state_ = kInitialState;
};

}  // namespace orvanta::bench
