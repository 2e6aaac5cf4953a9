// SPDX-License-Identifier: MIT
#include "platform/program_prefix.h"

#include <system_error>

namespace orvanta {

std::filesystem::path ProgramPrefix() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  // The first parent_path drops the file name, the second its folder, so /usr/bin/tool gives /usr.
  return error ? std::filesystem::path() : program.parent_path().parent_path();
}

}  // namespace orvanta
