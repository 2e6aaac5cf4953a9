// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <optional>

namespace orvanta {

// Where the running program's installed data lives: PREFIX/share/orvanta
// for a program in PREFIX/bin (the bundled photos are its Photos folder).
// Nothing when the program's own path cannot be read.
std::optional<std::filesystem::path> InstalledDataFolder();

}  // namespace orvanta
