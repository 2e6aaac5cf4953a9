// SPDX-License-Identifier: MIT
#pragma once

// Runs melt for the integration tests. melt 7.12 now and then ends a run,
// or hangs, having written no frame at all: about one run in fifty when
// the machine is loaded, with or without our module, the same command
// succeeding the next time. A run whose output is not the size it must be
// is therefore given ten seconds (a run takes well under one) and tried
// again, twice at most; the frames it writes are checked in full all the
// same.
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace orvanta::testing {

// `command` (a whole shell command line writing its frames to `out`) until
// `out` holds `bytes` bytes; the exit code of the last try.
inline int RunMeltUntilComplete(const std::string& command, const std::filesystem::path& out, std::uintmax_t bytes) {
  int exit_code = -1;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int status = std::system(("timeout 10 " + command).c_str());
    exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::error_code error;
    if (std::filesystem::file_size(out, error) == bytes && !error) break;
  }
  return exit_code;
}

}  // namespace orvanta::testing
