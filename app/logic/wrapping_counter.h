// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "platform/dataflow.h"

namespace orvanta::bench {

// A counter that steps within [minimum, maximum] and wraps to the other end
// when it leaves the range. Set takes any value without a range check.
class WrappingCounter : public dataflow::Element {
 public:
  enum InputNumber { next = 0, previous = 1, set = 2 };
  enum GetterNumber { value = 0 };

  struct Settings {
    int32_t minimum;
    int32_t maximum;
    int32_t step;
    int32_t start;
  };

  explicit WrappingCounter(const Settings& settings);

  void Input(int input, dataflow::Value& data, uint16_t index) override;
  void Get(int getter, dataflow::Value& out, uint16_t index) override;

  int32_t Value() const { return value_; }

  struct Events {
    dataflow::Event stepped;  // after next or previous
    dataflow::Event set;      // after set
  } events;

 private:
  Settings settings_;
  int32_t value_;
};

}  // namespace orvanta::bench
