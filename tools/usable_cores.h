// SPDX-License-Identifier: MIT
#pragma once

namespace orvanta::cli {

// The cores this process may run on: those of its affinity mask where the
// system gives one, else the machine's. A renderer pinned to a core or two
// (a cluster's worker, a job under taskset or a container's CPU set) must
// not start a thread per core of the whole machine.
int UsableCores();

}  // namespace orvanta::cli
