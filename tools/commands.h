// SPDX-License-Identifier: MIT
#pragma once

// orvanta-cli's commands: what each is called, which interfaces of the
// option table it takes, what it says of itself, and how it runs.

#include <optional>
#include <span>
#include <string_view>

#include "orvanta/options.hpp"
#include "tools/arguments.h"
#include "tools/command_line.h"

namespace orvanta::cli {

// One way a command runs, told apart by its command line (render writes
// pictures or a video, as --out says), with the options only it takes.
struct CommandMode {
  api::Interface mode;
  std::string_view label;  // "when writing a video (--out NAME.mp4, .mkv, .webm or .mov)"
};

struct Command {
  std::string_view name;
  uint32_t interfaces;                 // its options: the table's rows for these
  std::span<const CommandMode> modes;  // empty for a command of one mode
  std::string_view operands;           // after the flags, "PICTURE..."; empty: none
  std::string_view summary;            // one line
  std::string_view details;            // the manual page's paragraph
  int (*run)(int argc, char** argv);   // takes the whole command line, returns the exit code
};

// Every command, in the order the manual lists them.
std::span<const Command> Commands();
const Command* FindCommand(std::string_view name);

int ListCommand(int argc, char** argv);
int RenderCommand(int argc, char** argv);
int GalleryCommand(int argc, char** argv);
int BenchCommand(int argc, char** argv);
int SlideshowCommand(int argc, char** argv);
int LumaCommand(int argc, char** argv);

// How a command ends: kExitOk without a failure; otherwise the failure's
// exit code, after one line "orvanta-cli COMMAND: message" on stderr.
int ExitCode(const Command& command, const std::optional<Failure>& failure);

// Reads the command line; the exit code when that already ends the command
// (help, the version, a usage error).
std::optional<int> ReadCommandLine(const Command& command, int argc, char** argv, CommandLine& line);

// A whole command: reads its options from the command line, runs it if they
// are sound, and ends as ExitCode says.
template <typename Options, typename Read, typename Run>
int RunParsed(const Command& command, const CommandLine& line, Read read, Run run) {
  Options options;
  std::optional<Failure> failure = read(line, options);
  if (!failure) failure = run(options);
  return ExitCode(command, failure);
}

template <typename Options, typename Read, typename Run>
int RunCommand(std::string_view name, int argc, char** argv, Read read, Run run) {
  const Command& command = *FindCommand(name);
  CommandLine line;
  if (const std::optional<int> ended = ReadCommandLine(command, argc, argv, line)) return *ended;
  return RunParsed<Options>(command, line, read, run);
}

}  // namespace orvanta::cli
