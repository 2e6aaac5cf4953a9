#include <cstdio>
#include <cstring>

#include "tools/arguments.h"
#include "tools/commands.h"

namespace {

constexpr const char* kUsage =
    "usage: orvanta-cli list\n"
    "       orvanta-cli render --effect N --from A --to B --out DIR [--step S] [--clear RRGGBB]\n"
    "                          [--handle H] [--seed R]\n"
    "exit codes: 0 done, 2 usage error, 3 input cannot be read, 4 output cannot be written\n";

}  // namespace

int main(int argc, char** argv) {
  using namespace orvanta::cli;
  if (argc >= 2 && std::strcmp(argv[1], "list") == 0) return ListCommand(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "render") == 0) return RenderCommand(argc, argv);
  if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "help") == 0)) {
    std::fputs(kUsage, stdout);
    return kExitOk;
  }
  if (argc >= 2) std::fprintf(stderr, "orvanta-cli: unknown command: %s\n", argv[1]);
  std::fputs(kUsage, stderr);
  return kExitUsage;
}
