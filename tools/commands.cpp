// SPDX-License-Identifier: MIT
#include "tools/commands.h"

#include <cstdio>

#include "tools/command_help.h"

namespace orvanta::cli {
namespace {

using enum api::Interface;

// Holds the constant table of commands and the steps shared around running one. RunCommand looks a
// row up by name, ReadCommandLine fills a CommandLine from argv or ends the command early, and
// ExitCode turns the outcome into a message and an exit status. The table has static storage, so
// the spans and pointers handed out stay valid for the whole run.
constexpr CommandMode kRenderModes[] = {
    {Render, "when writing pictures (--out a folder, NAME.webp, NAME.y4m, - or NAME.png)"},
    {RenderVideo, "when writing a video (--out NAME.mp4, NAME.mkv, NAME.webm or NAME.mov)"},
};

// Turns one interface into the uint32_t mask that Command::interfaces holds; render instead
// combines two with |.
constexpr uint32_t Only(api::Interface in) { return static_cast<uint32_t>(in); }

// Rows are filled by position in the order of Command's fields, so reordering that struct means
// reordering every row. Only render has modes; the others pass an empty span.
constexpr Command kCommands[] = {
    {"list",
     Only(List),
     {},
     "",
     "print every effect: its number, bits per pixel, name and slug",
     "One line per effect, the four separated by tabs; the slug is the unique name every command, property and "
     "keyword takes.",
     &ListCommand},
    {"render", Render | RenderVideo, kRenderModes, "",
     "draw an effect from picture A (or black) into picture B, or join two clips into a video",
     "The run is the test bench's, without pauses. Pictures are JPEG (colour, greyscale, CMYK, progressive) or PNG "
     "(palette, grey, alpha, 16-bit, interlaced); transparent parts show black. With a video --out, A and B may be "
     "still pictures or clips libavformat opens: the output is A up to --offset, the transition over --duration "
     "drawn from both clips' moving frames, then the rest of B, with the clips' sound crossfaded over it (AAC, Opus "
     "in WebM). H.264 in MP4, MKV and MOV, VP9 in WebM.",
     &RenderCommand},
    {"slideshow",
     Only(Slideshow),
     {},
     "PICTURE...",
     "a video of pictures, each shown whole, with a transition between two",
     "Each picture shows for --hold seconds, with transitions of --duration seconds between them: n x hold + (n - 1) "
     "x duration in all. Each picture is decoded and fitted once; held frames cost no effect work.",
     &SlideshowCommand},
    {"gallery",
     Only(Gallery),
     {},
     "",
     "every effect rendered into small animated previews and a web page that works offline",
     "DIR/index.html groups the cards by family, with a search box for name or number and a viewer that plays a "
     "larger preview. Stopped with Ctrl+C or SIGTERM, it stops its renderers and leaves no folder behind.",
     &GalleryCommand},
    {"bench",
     Only(Bench),
     {},
     "",
     "time the effects, each against a memory copy of the same frame",
     "Each effect runs in three windows, one per pass over all of them; its figure is their median.",
     &BenchCommand},
    {"luma",
     Only(Luma),
     {},
     "",
     "the luma wipe of an effect that reveals the picture pixel by pixel, for video editors",
     "A pixel's value is round(65535 x i / (K - 1)), where i is the first frame of render --frames K that shows the "
     "new picture there; one the run leaves old gets 65535. Effects that move, stretch or blend pixels have no luma "
     "wipe and are refused.",
     &LumaCommand},
};

}  // namespace

std::span<const Command> Commands() { return kCommands; }

// Scans the table for an exact match and gives nullptr when there is none. RunCommand dereferences
// the result unchecked, so the name it is given must be in the table.
const Command* FindCommand(std::string_view name) {
  for (const Command& command : kCommands) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

int ExitCode(const Command& command, const std::optional<Failure>& failure) {
  if (!failure) return kExitOk;
  // A string_view need not end in a null character, so the name is printed with an explicit
  // length, which printf takes as an int.
  std::fprintf(stderr, "orvanta-cli %.*s: %s\n", static_cast<int>(command.name.size()), command.name.data(),
               failure->message.c_str());
  return failure->exit_code;
}

// An empty result means carry on with the filled line; a value is the exit code to return at once.
// A parse failure is reported before help or version is looked at.
std::optional<int> ReadCommandLine(const Command& command, int argc, char** argv, CommandLine& line) {
  if (std::optional<Failure> failure = CommandLine::Parse(command, argc, argv, line)) return ExitCode(command, failure);
  // Help is tested first, so it wins when both flags are set.
  if (line.HelpAsked()) {
    std::fputs(CommandHelp(command).c_str(), stdout);
    return kExitOk;
  }
  if (line.VersionAsked()) {
    std::printf("orvanta-cli %s\n", ORVANTA_VERSION);
    return kExitOk;
  }
  return std::nullopt;
}

}  // namespace orvanta::cli
