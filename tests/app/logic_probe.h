// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dataflow.h"

namespace orvanta::bench::testing {

// Opens the event gate for one test and closes it again.
class GateOpen {
 public:
  GateOpen() { dataflow::OpenEventGate(); }
  ~GateOpen() { dataflow::CloseEventGate(); }
  GateOpen(const GateOpen&) = delete;
  GateOpen& operator=(const GateOpen&) = delete;
};

// Records every input call as "input:text@index" and answers pulls with a
// value the test sets.
class Probe : public dataflow::Element {
 public:
  void Input(int input, dataflow::Value& data, uint16_t index) override {
    calls.push_back(std::to_string(input) + ":" + data.ReadText() + "@" + std::to_string(index));
  }
  void Get(int, dataflow::Value& out, uint16_t) override { out = answer; }

  std::vector<std::string> calls;
  dataflow::Value answer;
};

}  // namespace orvanta::bench::testing
