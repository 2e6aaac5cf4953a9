// SPDX-License-Identifier: MIT
#include "app/logic/fan_out.h"

namespace orvanta::bench {

// Drops a value whose input number is outside 0 to inputs_ - 1; otherwise runs the prelude, if
// set, and then fires the outputs.
FanOut::FanOut(int inputs, int output_count) : outputs(static_cast<std::size_t>(output_count)), inputs_(inputs) {}

void FanOut::Input(int input, dataflow::Value& data, uint16_t) {
  if (input < 0 || input >= inputs_) return;
  if (prelude_) prelude_();
  for (const dataflow::Event& output : outputs) output.Fire(data);
}

}  // namespace orvanta::bench
