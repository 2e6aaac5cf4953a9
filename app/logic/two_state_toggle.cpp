// SPDX-License-Identifier: MIT
#include "app/logic/two_state_toggle.h"

namespace orvanta::bench {

// Flips the state before firing, so a listener that calls On sees the new state.
void TwoStateToggle::Input(int input, dataflow::Value&, uint16_t) {
  if (input != toggle) return;
  on_ = !on_;
  (on_ ? events.turnedOn : events.turnedOff).Fire();
}

}  // namespace orvanta::bench
