// SPDX-License-Identifier: MIT
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/command_help.h"
#include "tools/commands.h"

int main(int argc, char** argv) {
  using namespace orvanta::cli;
  // A reader that goes away (`orvanta-cli render ... --out - | head`) makes
  // the next write fail, which the outputs report as one line and exit 4,
  // instead of a signal ending the process unexplained.
  std::signal(SIGPIPE, SIG_IGN);
  const char* word = argc >= 2 ? argv[1] : "";
  if (std::strcmp(word, "--version") == 0 || std::strcmp(word, "-V") == 0) {
    std::printf("orvanta-cli %s\n", ORVANTA_VERSION);
    return kExitOk;
  }
  if (std::strcmp(word, "--help") == 0 || std::strcmp(word, "-h") == 0 || std::strcmp(word, "help") == 0) {
    std::fputs(ProgramUsage().c_str(), stdout);
    return kExitOk;
  }
  if (const Command* command = FindCommand(word)) return command->run(argc, argv);
  std::string commands;
  for (const Command& command : Commands()) commands += (commands.empty() ? "" : ", ") + std::string(command.name);
  if (argc >= 2) {
    std::fprintf(stderr, "orvanta-cli: unknown command %s; the commands are %s (orvanta-cli --help)\n", word,
                 commands.c_str());
  } else {
    std::fprintf(stderr, "orvanta-cli: give a command: %s (orvanta-cli --help)\n", commands.c_str());
  }
  return kExitUsage;
}
