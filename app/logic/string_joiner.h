// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

#include "platform/dataflow.h"

namespace orvanta::bench {

// Joins two parts into one text. Each part comes from its pull point when
// that is connected, else from its fixed text when that is not empty, else
// from the incoming value.
class StringJoiner : public dataflow::Element {
 public:
  enum InputNumber { join = 0 };

  StringJoiner(std::string first, std::string second);

  void Input(int input, dataflow::Value& data, uint16_t index) override;

  struct PullPoints {
    dataflow::PullPoint first, second;
  } points;
  dataflow::Event joined;

 private:
  std::string first_;
  std::string second_;
};

}  // namespace orvanta::bench
