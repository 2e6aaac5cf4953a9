// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>

namespace orvanta {

// PREFIX for the running program installed in PREFIX/bin (its data, the
// bundled photos among it, is in PREFIX/share/orvanta), the build folder for
// one built in build/PRESET/tools or app; empty when the program's own path
// cannot be read.
std::filesystem::path ProgramPrefix();

}  // namespace orvanta
