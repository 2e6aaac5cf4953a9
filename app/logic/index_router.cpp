// SPDX-License-Identifier: MIT
#include "app/logic/index_router.h"

namespace orvanta::bench {

// Pulls the index afresh for each arriving value; with two outputs, 0 and 1 pass it on, while -1
// or 2 drops it.
IndexRouter::IndexRouter(int output_count) : outputs(static_cast<std::size_t>(output_count)) {}

void IndexRouter::Input(int input, dataflow::Value& data, uint16_t) {
  if (input != route) return;
  const int32_t chosen = index.Pull().ReadInteger();
  if (chosen < 0 || static_cast<std::size_t>(chosen) >= outputs.size()) return;
  outputs[static_cast<std::size_t>(chosen)].Fire(data);
}

}  // namespace orvanta::bench
