// SPDX-License-Identifier: MIT
#include "platform/installed_data.h"

#include <system_error>

namespace orvanta {

// Resolves the kernel's link to the running executable and builds the folder's path from it,
// without checking that it exists.
std::optional<std::filesystem::path> InstalledDataFolder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  // Drops the file name, then its folder: /usr/bin/app gives /usr/share/orvanta.
  return program.parent_path().parent_path() / "share" / "orvanta";
}

}  // namespace orvanta
