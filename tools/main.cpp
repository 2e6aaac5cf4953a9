/*
 * Picks a command by the first argument and returns that command's result as the process exit
 * code. Each command receives the full, unshifted argc and argv, so its own arguments start at
 * index 2. Writes to a closed pipe are turned into ordinary errors before any command runs.
 * Whatever matches no command ends in the usage text, on stdout when help was asked for and on
 * stderr otherwise.
 */
#include <csignal>
#include <cstdio>
#include <cstring>

#include "tools/arguments.h"
#include "tools/commands.h"
#include "tools/luma_command.h"

namespace {

// Printed both for help and for usage errors. It repeats flags and exit codes that the commands
// define themselves, so a change there has to be carried over here.
constexpr const char* kUsage =
    "usage: orvanta-cli list [--json]\n"
    "       orvanta-cli render --effect N --to B --out OUT [--from A] [--size WxH] [--step S | --frames N]\n"
    "                          [--easing linear|ease-in|ease-out|ease-in-out] [--clear RRGGBB]\n"
    "                          [--handle H] [--seed R] [--speed MS] [--sheet K] [--quality Q]\n"
    "                          [--chroma 420|444]\n"
    "       orvanta-cli gallery --out DIR [--size WxH] [--from A] [--to B] [--jobs N]\n"
    "       orvanta-cli bench [--size WxH] [--effects LIST] [--step S] [--threads N] [--json FILE]\n"
    "       orvanta-cli luma (--effect N | --all) --size WxH --out OUT [--frames K] [--seed R] [--handle H]\n"
    "       orvanta-cli render --effect N --from A --to B --out OUT.mp4|.mkv|.webm|.mov [--offset SEC]\n"
    "                          [--duration SEC] [--fps RATE] [--size WxH] [--easing E] [--crf Q] [--no-audio]\n"
    "       orvanta-cli slideshow --out OUT.mp4|.mkv|.webm|.mov [--size WxH] [--fps RATE] [--hold SEC]\n"
    "                             [--duration SEC] [--effects LIST|random] [--audio FILE] PICTURE...\n"
    "OUT: a folder of PNG frames, NAME.webp, NAME.y4m or - (YUV4MPEG2), NAME.png with --sheet K,\n"
    "     or a video: NAME.mp4, NAME.mkv, NAME.webm or NAME.mov (A and B may then be clips)\n"
    "flags take --flag value or --flag=value; each command explains itself with -h or --help\n"
    "exit codes: 0 done, 2 usage error, 3 input cannot be read, 4 output cannot be written\n";

}  // namespace

int main(int argc, char** argv) {
  using namespace orvanta::cli;
  // A reader that goes away (`orvanta-cli render ... --out - | head`) makes
  // the next write fail, which the outputs report as one line and exit 4,
  // instead of a signal ending the process unexplained.
  std::signal(SIGPIPE, SIG_IGN);
  // The argc test has to come first: without arguments argv[1] is a null pointer, which strcmp
  // must not be given. The same guard opens each test below.
  if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("orvanta-cli %s\n", ORVANTA_VERSION);
    return kExitOk;
  }
  // Names are compared exactly and with case, so List or lis falls through to the unknown-command
  // message.
  if (argc >= 2 && std::strcmp(argv[1], "list") == 0) return ListCommand(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "render") == 0) return RenderCommand(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "gallery") == 0) return GalleryCommand(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "bench") == 0) return BenchCommand(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "luma") == 0) return LumaCommand(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "slideshow") == 0) return SlideshowCommand(argc, argv);
  if (argc >= 2 &&
      (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "help") == 0)) {
    std::fputs(kUsage, stdout);
    return kExitOk;
  }
  // With no argument there is no name to report, so only the usage text is printed. Both cases
  // return kExitUsage, which lets scripts tell them from a request for help.
  if (argc >= 2) std::fprintf(stderr, "orvanta-cli: unknown command: %s\n", argv[1]);
  std::fputs(kUsage, stderr);
  return kExitUsage;
}
