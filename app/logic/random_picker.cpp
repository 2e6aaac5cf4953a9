// SPDX-License-Identifier: MIT
#include "app/logic/random_picker.h"

namespace orvanta::bench {

RandomPicker::RandomPicker(double minimum, double maximum) : minimum_(minimum), maximum_(maximum) {}

void RandomPicker::Input(int input, dataflow::Value&, uint16_t) {
  if (input != pick) return;
  state_ = state_ * 134775813u + 1u;  // unsigned: wraps modulo 2^32
  const double fraction = static_cast<double>(state_) / 4294967296.0;
  // Spreading over maximum - minimum + 1 and taking half away makes every
  // whole number of the range equally likely after rounding; only a fraction
  // of exactly 0 lands half below the minimum.
  const double real = minimum_ + fraction * (maximum_ - minimum_ + 1.0) - 0.5;
  // The dataflow rule rounds halves to the even neighbour and wraps what
  // does not fit in 32 bits.
  picked.Fire(dataflow::Value(dataflow::Value(real).ReadInteger()));
}

}  // namespace orvanta::bench
