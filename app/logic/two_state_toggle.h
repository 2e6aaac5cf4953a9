// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "platform/dataflow.h"

namespace orvanta::bench {

// A switch that flips on every value it receives, whatever the value is.
class TwoStateToggle : public dataflow::Element {
 public:
  enum InputNumber { toggle = 0 };

  void Input(int input, dataflow::Value& data, uint16_t index) override;

  bool On() const { return on_; }

  struct Events {
    dataflow::Event turnedOn, turnedOff;
  } events;

 private:
  bool on_ = false;
};

}  // namespace orvanta::bench
