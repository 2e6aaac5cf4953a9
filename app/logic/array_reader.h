// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "platform/dataflow.h"

namespace orvanta::bench {

// Reads the item at the index it pulls from the list it pulls, and fires it;
// fires nothing when there is no list or no item at that index. The incoming
// value plays no part.
class ArrayReader : public dataflow::Element {
 public:
  enum InputNumber { read = 0 };

  void Input(int input, dataflow::Value& data, uint16_t index) override;

  struct PullPoints {
    dataflow::PullPoint list, index;
  } points;
  dataflow::Event readEvent;
};

}  // namespace orvanta::bench
