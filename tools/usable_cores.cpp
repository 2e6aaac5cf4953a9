// SPDX-License-Identifier: MIT
#include "tools/usable_cores.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace orvanta::cli {

// Counts the calling thread's affinity mask; the result is at least 1.
int UsableCores() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  // Fails where the kernel's mask is larger than cpu_set_t.
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    const int count = CPU_COUNT(&allowed);
    if (count > 0) return count;
  }
  // hardware_concurrency() may return 0 when it cannot tell.
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace orvanta::cli
