// SPDX-License-Identifier: MIT
#pragma once

// Everything orvanta-cli says of its options, made from the option table:
// each command's --help, the program's usage, the manual page and the bash
// completion (the last two written when the program is built).

#include <span>
#include <string>

#include "orvanta/options.hpp"
#include "tools/commands.h"

namespace orvanta::cli {

// `orvanta-cli COMMAND --help`: the synopsis, what the command does and
// every option it takes with what it takes and its default.
std::string CommandHelp(const Command& command, std::span<const api::OptionDescription> rows = api::ListOptions());

// `orvanta-cli --help`: one synopsis per command.
std::string ProgramUsage(std::span<const api::OptionDescription> rows = api::ListOptions());

// The manual page, in the man macros.
std::string ManualPage(std::span<const api::OptionDescription> rows = api::ListOptions());

// The bash completion script: commands, each command's flags, and the
// values of choices, effects (the catalogue's slugs) and file names.
std::string BashCompletion(std::span<const api::OptionDescription> rows = api::ListOptions());

}  // namespace orvanta::cli
