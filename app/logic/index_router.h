// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

#include "platform/dataflow.h"

namespace orvanta::bench {

// Passes a value on to the output that its index point names, or nowhere
// when the index is out of range.
class IndexRouter : public dataflow::Element {
 public:
  enum InputNumber { route = 0 };

  explicit IndexRouter(int output_count);

  void Input(int input, dataflow::Value& data, uint16_t index) override;

  dataflow::PullPoint index;
  std::vector<dataflow::Event> outputs;
};

}  // namespace orvanta::bench
