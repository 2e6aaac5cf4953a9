// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/dataflow.h"

namespace orvanta::bench {

// Passes a value arriving at any of its inputs to every output in turn,
// 0 first; each output's handling is complete before the next one fires.
class FanOut : public dataflow::Element {
 public:
  FanOut(int inputs, int output_count);

  void Input(int input, dataflow::Value& data, uint16_t index) override;

  // Runs before the outputs fire. The Next and Back hubs stop a running
  // transition here, because their first outputs replace the photo the
  // worker is still reading.
  void SetPrelude(std::function<void()> prelude) { prelude_ = std::move(prelude); }

  std::vector<dataflow::Event> outputs;

 private:
  int inputs_;
  std::function<void()> prelude_;
};

}  // namespace orvanta::bench
