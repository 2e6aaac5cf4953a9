// SPDX-License-Identifier: MIT
// The command-line conventions every command follows, read by the one
// parser: --flag value and --flag=value, the short forms, -- and -, slugs
// wherever an effect is taken, and the refusals of unknown, misspelt,
// doubled and misplaced flags, each naming the flag and what it takes.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/command_line.h"
#include "tools/commands.h"

namespace orvanta::cli {
namespace {

// Checks the command-line parser inside the test process, without starting the program. Each row
// of a table is a list of words with either the exact refusal expected or a check on the values
// read. The Parse helper builds an argv from the words, runs CommandLine::Parse and, for a command
// with modes, Settle; the first refusal of the two ends up in failure, and line holds what was
// read. A last test carries a parsed line on into the library's options.
struct Parsed {
  std::optional<Failure> failure;
  CommandLine line;
};

// Parses `words` after the command as the program would, settling render's
// mode by --out as the render command does.
Parsed Parse(const std::string& command, std::vector<std::string> words) {
  // The program and command names take the first two places, as they do in main's argv. They go in
  // before the pointers below are taken, since inserting later could move the strings and leave
  // argv dangling.
  words.insert(words.begin(), {"orvanta-cli", command});
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  Parsed parsed;
  const Command& found = *FindCommand(command);
  parsed.failure = CommandLine::Parse(found, static_cast<int>(argv.size()), argv.data(), parsed.line);
  // A refusal from Parse is kept rather than overwritten by Settle's answer. A request for help is
  // not settled either, as it need not name an output or any other flag.
  if (!parsed.failure && !found.modes.empty() && !parsed.line.HelpAsked()) {
    const std::string out = parsed.line.Text("out").value_or("");
    // A line without --out gives an empty name here and so settles as pictures, as do a folder and
    // a lone dash.
    const bool video = out.ends_with(".mp4") || out.ends_with(".mkv");
    // Rows that depend on the mode get their refusal from this step: with -o o the line is for
    // pictures and --crf is refused, while with -o v.mkv it is for a video and the absent --from
    // is reported.
    parsed.failure = parsed.line.Settle(video ? api::Interface::RenderVideo : api::Interface::Render);
  }
  return parsed;
}

// One command line and its expected outcome. An empty failure is what marks the line as one to be
// accepted, so a refusal row must always spell out its message.
struct Case {
  std::string what;
  std::string command;
  std::vector<std::string> words;
  std::string failure;                              // the message, or empty when the line is sound
  // Defaults to an empty function, so refusals, and sound lines that only have to be accepted, can
  // leave it out.
  std::function<void(const CommandLine&)> check{};  // what a sound line holds
};

// Ends the refusal of an unknown flag when no near spelling is suggested. It names render, so only
// render's rows can use it. It has to stay above kCases, which copies it while being initialized:
// objects in one source file are initialized in the order they are defined.
const std::string kListed = " (orvanta-cli render --help lists its flags)";

// Accepted lines come first, then refusals. Messages are compared whole, so a change to the
// parser's wording, to an option's range or to the number of effects (176 here) has to be made in
// these rows too.
const Case kCases[] = {
    {"a flag and its value",
     "render",
     {"--effect", "84", "--to", "b.png", "--out", "o"},
     "",
     [](const CommandLine& line) { EXPECT_EQ(line.Integer("effect"), 84); }},
    {"--flag=value",
     "render",
     {"--effect=fade", "--to=b.png", "--out=o"},
     "",
     [](const CommandLine& line) {
       // The slug has already become its number by the time the value is read, so callers need not
       // look names up.
       EXPECT_EQ(line.Integer("effect"), 119);
       EXPECT_EQ(line.Text("to"), "b.png");
     }},
    {"short forms, apart and joined",
     "render",
     {"-e", "dissolve", "--to", "b.png", "-oframes", "-s", "8x6"},
     "",
     [](const CommandLine& line) {
       EXPECT_EQ(line.Integer("effect"), 169);
       // The value is joined to its short flag: -oframes is -o with frames.
       EXPECT_EQ(line.Text("out"), "frames");
       EXPECT_EQ(line.Size("size"), std::make_pair(8, 6));
     }},
    {"- as a picture and an output",
     "render",
     {"-e", "84", "--to", "-", "-o", "-"},
     "",
     [](const CommandLine& line) {
       // A lone dash is kept as an ordinary value; the parser neither takes it for a flag nor
       // replaces it.
       EXPECT_EQ(line.Text("to"), "-");
       EXPECT_EQ(line.Text("out"), "-");
     }},
    {"a value that starts with a dash",
     "render",
     {"-e", "84", "--to", "b.png", "-o", "-x.y4m"},
     "",
     [](const CommandLine& line) { EXPECT_EQ(line.Text("out"), "-x.y4m"); }},
    {"-- ends the flags",
     "slideshow",
     {"-o", "s.mp4", "--", "-dashed.jpg", "--hold"},
     "",
     [](const CommandLine& line) {
       // Everything after -- is an operand in the order given, even a word shaped like a long
       // flag, and the -- itself is dropped.
       EXPECT_EQ(line.Operands(), (std::vector<std::string>{"-dashed.jpg", "--hold"}));
     }},
    {"- as a picture of a slideshow",
     "slideshow",
     {"-o", "s.mp4", "-", "a.jpg"},
     "",
     [](const CommandLine& line) {
       EXPECT_EQ(line.Operands(), (std::vector<std::string>{"-", "a.jpg"}));
     }},
    {"defaults of the command's own rows",
     "gallery",
     {"-o", "g"},
     "",
     [](const CommandLine& line) {
       // Only -o was given, so this size comes from the gallery's row in the option table.
       EXPECT_EQ(line.Size("size"), std::make_pair(210, 138));
       // An option with neither a value nor a default reads as nullopt, which a caller can tell
       // from any number.
       EXPECT_EQ(line.Integer("jobs"), std::nullopt);
     }},
    {"help whatever follows",
     "render",
     {"-h", "--no-such-flag"},
     "",
     [](const CommandLine& line) { EXPECT_TRUE(line.HelpAsked()); }},
    {"the version", "luma", {"-V"}, "", [](const CommandLine& line) { EXPECT_TRUE(line.VersionAsked()); }},
    {"a slug in luma",
     "luma",
     {"-e", "elliptic-reveal-out-from-centre", "-s", "8x8", "-o", "w.pgm"},
     "",
     [](const CommandLine& line) { EXPECT_EQ(line.Integer("effect"), 84); }},
    {"slugs and ranges in bench",
     "bench",
     {"--effects", "fade,1-3,dissolve"},
     "",
     [](const CommandLine& line) { EXPECT_EQ(line.Text("effects"), "fade,1-3,dissolve"); }},
    {"random from a list in a slideshow", "slideshow", {"-o", "s.mp4", "--effects", "random:fade,84", "a.jpg"}, ""},
    {"the pattern seed by its earlier name",
     "luma",
     {"-e", "5", "-s", "8x8", "-o", "w.pgm", "--handle", "9"},
     "",
     [](const CommandLine& line) { EXPECT_EQ(line.Integer("pattern_seed"), 9); }},
    {"an unknown flag", "render", {"--colour", "red"}, "unknown flag --colour" + kListed},
    {"a misspelt flag", "render", {"--efect", "84"}, "unknown flag --efect; did you mean --effect?"},
    {"a misspelt flag of luma", "luma", {"--frame", "4"}, "unknown flag --frame; did you mean --frames?"},
    {"another command's flag",
     "render",
     {"--jobs", "2"},
     "unknown flag --jobs: gallery takes it, render does not" + kListed},
    {"an unknown short form", "render", {"-x"}, "unknown flag -x" + kListed},
    {"a flag without its value", "render", {"-e", "84", "--to"}, "--to needs a value: a file name"},
    {"a switch with a value", "render", {"--no-audio=yes"}, "--no-audio takes no value"},
    {"a flag given twice", "render", {"-e", "1", "--effect", "2"}, "--effect is given twice (also as -e)"},
    {"both names of one option",
     "luma",
     {"--handle", "5", "--pattern-seed", "6"},
     "--pattern-seed is given twice (also as --handle)"},
    {"an effect no one has",
     "render",
     {"-e", "177"},
     "-e must be an effect's number from 1 to 176 or its slug (orvanta-cli list names them), not 177"},
    {"random where it is not taken",
     "render",
     {"--effect", "random"},
     "--effect must be an effect's number from 1 to 176 or its slug (orvanta-cli list names them), not random"},
    {"a choice it does not have",
     "render",
     {"--easing", "smooth"},
     "--easing must be linear, ease-in, ease-out, ease-in-out, ease or cubic-bezier(x1, y1, x2, y2) with each number "
     "from 0 to 1, not smooth"},
    {"a size out of range",
     "luma",
     {"--size", "8193x8"},
     "--size must be WxH with each side from 1 to 8192, not 8193x8"},
    {"a rate it cannot read",
     "slideshow",
     {"--fps", "fast"},
     "--fps must be a rate such as 25, 29.97 or 30000/1001, not fast"},
    {"a list it cannot read",
     "bench",
     {"--effects", "9-3"},
     "--effects must be effects as orvanta-cli list names them, such as 84,119,160-167 or fade,dissolve, not 9-3"},
    {"a number out of range",
     "render",
     {"--quality", "101"},
     "--quality must be a whole number from 1 to 100, not 101"},
    {"an operand where none is taken",
     "render",
     {"-e", "84", "--to", "b.png", "-o", "o", "extra"},
     "unexpected argument extra: orvanta-cli render takes only flags"},
    {"a required flag missing", "luma", {"-e", "5", "-o", "w.pgm"}, "--size is required"},
    {"a picture flag with a video",
     "render",
     {"-e", "84", "--from", "a.png", "--to", "b.png", "-o", "v.mp4", "--sheet", "3"},
     "--sheet is taken only when writing pictures (--out a folder, NAME.webp, NAME.y4m, - or NAME.png)"},
    {"a video flag with pictures",
     "render",
     {"-e", "84", "--to", "b.png", "-o", "o", "--crf", "20"},
     "--crf is taken only when writing a video (--out NAME.mp4, NAME.mkv, NAME.webm or NAME.mov)"},
    {"what only a video requires", "render", {"-e", "84", "--to", "b.png", "-o", "v.mkv"}, "--from is required"},
};

// The trace names the row in a failure. The ASSERT checks leave the whole test, so the rows after
// a wrongly accepted or wrongly refused line are not tried; a wrong message or value lets the loop
// go on.
TEST(CommandLineConventions, EveryCommandReadsItsFlagsAlike) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const Parsed parsed = Parse(c.command, c.words);
    if (c.failure.empty()) {
      // The message is only evaluated when the assertion fails, which is just when failure holds
      // something to dereference.
      ASSERT_FALSE(parsed.failure) << parsed.failure->message;
      // Calling an empty std::function throws, hence the test for rows without a check.
      if (c.check) c.check(parsed.line);
    } else {
      // Has to stop here if the line was accepted, because the next two lines dereference failure.
      ASSERT_TRUE(parsed.failure);
      EXPECT_EQ(parsed.failure->exit_code, kExitUsage);
      EXPECT_EQ(parsed.failure->message, c.failure);
    }
  }
}

// Values reach the library's options by the table, whatever the command.
TEST(CommandLineConventions, TheLibrarysOptionsAreSetFromTheirFlags) {
  // The two seeds differ so that a mix-up shows: --handle must reach pattern_seed and leave seed
  // at 5.
  const Parsed parsed = Parse("render", {"-e", "fade", "--to", "b.png", "-o", "o", "--frames", "9", "--easing",
                                         "ease-in", "--clear", "102030", "--seed", "5", "--handle", "6"});
  ASSERT_FALSE(parsed.failure) << parsed.failure->message;
  // Starts out with the library's own defaults; step, which no word above sets, must still be 4
  // after ApplyTo.
  api::Options options;
  parsed.line.ApplyTo(options);
  EXPECT_EQ(options.effect, 119);
  EXPECT_EQ(options.frames, 9);
  EXPECT_EQ(options.easing, api::Easing::EaseIn);
  EXPECT_TRUE(options.clear);
  // One flag sets two fields, and its digits are read as hexadecimal: taken as decimal, 102030
  // would be 0x18E8E.
  EXPECT_EQ(options.clear_rgb, 0x102030u);
  EXPECT_EQ(options.seed, 5u);
  EXPECT_EQ(options.pattern_seed, 6u);
  EXPECT_EQ(options.step, 4) << "left at its default";
}

}  // namespace
}  // namespace orvanta::cli
