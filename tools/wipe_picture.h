// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <optional>

#include "orvanta/luma.hpp"
#include "orvanta/transition.hpp"
#include "tools/arguments.h"
#include "tools/command_line.h"

namespace orvanta::cli {

// render's --effect luma:FILE: the file read, kept where the options can
// point at its picture for as long as the command runs.
struct WipePicture {
  api::LumaFile file;
  api::LumaPicture picture;
};

// Reads the wipe picture the command line names, if any, and points the
// options at it. A file that cannot be read, is not greyscale or has no
// pixels is the input's failure (exit 3).
std::optional<Failure> ReadWipePicture(const CommandLine& line, std::unique_ptr<WipePicture>& wipe,
                                       api::Options& options);

}  // namespace orvanta::cli
