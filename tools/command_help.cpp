// SPDX-License-Identifier: MIT
#include "tools/command_help.h"

#include <cmath>
#include <string_view>
#include <vector>

#include "orvanta/effects.hpp"

namespace orvanta::cli {
namespace {

using api::OptionDescription;
using api::OptionType;

// Turns the option table and the command list into four texts: a command's help, the program's
// usage, the manual page and the bash completion script. The bit masks in each row decide which
// commands and modes it belongs to, Groups sorts the rows by them, and small formatters render
// each row for the terminal, for roff or for the shell. Nothing is kept between calls; each text
// is built as one string and returned. Flags are spelled by FlagOf, the same function the parser
// compares with, so the texts and the parser agree on them.
constexpr std::size_t kHelpWidth = 100;
constexpr std::size_t kHelpIndent = 28;  // where an option's text starts

// Shared by CommandHelp, ProgramUsage and ManualPage, so it has to read well both as a wrapped
// line and in the middle of a paragraph.
constexpr std::string_view kConventions =
    "Flags take --flag value or --flag=value, the everyday ones also -e value; -- ends the flags, and - is "
    "standard input where a picture is read (standard output for --out of render).";
// Only the two terminal texts use this. ManualPage spells the codes out in its own EXIT STATUS
// section, so a changed code has to be changed in both places.
constexpr std::string_view kExitCodes =
    "exit codes: 0 done, 2 usage error, 3 an input cannot be read, 4 the output cannot be written or an effect "
    "failed in a frame; every failure is one line on stderr";

bool TakenByCommand(const OptionDescription& option, const Command& command) {
  // Both fields are bit masks with one bit per interface, so a single shared bit is enough.
  return (option.interfaces & command.interfaces) != 0;
}

// The interfaces the command takes the option in, among its modes.
uint32_t ModesTaking(const OptionDescription& option, const Command& command) {
  return option.interfaces & command.interfaces;
}

// Required in every way the command runs.
bool AlwaysRequired(const OptionDescription& option, const Command& command) {
  // The required bits must cover all of the command's bits. With command bits 0b110, a row
  // required in 0b010 alone is not always required, while one required in 0b111 is. The test
  // against zero keeps a row that is required nowhere from matching a command without interface
  // bits.
  return option.required != 0 && (option.required & command.interfaces) == command.interfaces;
}

// Words with a separator between them. (Appended one by one: GCC 12 warns
// wrongly of overlapping copies in chains of operator+.)
std::string Joined(std::span<const char* const> words, std::string_view separator) {
  std::string joined;
  for (const char* word : words) {
    if (!joined.empty()) joined += separator;
    joined += word;
  }
  return joined;
}

// Appends a word to a list of words with a space between them.
void AddWord(std::string& words, std::string_view word) {
  if (!words.empty()) words += ' ';
  words += word;
}

// What usage texts put after the flag: the choices, or the value's name.
std::string ValueShown(const OptionDescription& option) {
  // The empty string tells callers to leave out the space and the value after the flag.
  if (option.type == OptionType::Switch) return "";
  // Choices a and b are shown as a|b.
  if (option.type == OptionType::Choice) return Joined(option.choices, "|");
  return option.value_name.empty() ? "VALUE" : std::string(option.value_name);
}

std::string LongForm(const OptionDescription& option) {
  const std::string value = ValueShown(option);
  return FlagOf(option.name) + (value.empty() ? "" : " " + value);
}

// "-e" for 'e'.
std::string ShortFlag(char letter) { return std::string{'-', letter}; }

// "-e N" where there is a short form, else "--to B".
std::string ShortestForm(const OptionDescription& option) {
  if (option.short_flag == 0) return LongForm(option);
  std::string form = ShortFlag(option.short_flag);
  if (const std::string value = ValueShown(option); !value.empty()) form += " " + value;
  return form;
}

std::string Number(double value) {
  // Whole values lose their decimals: 5.0 gives 5, while 0.5 gives 0.500000. The bound keeps the
  // cast inside the range of int64_t and also sends infinity to the other branch.
  if (value == std::trunc(value) && std::fabs(value) < 1e15) return std::to_string(static_cast<int64_t>(value));
  return std::to_string(value);
}

// What a help line adds to the summary: the range, the default, whether
// the option is required.
std::string Notes(const OptionDescription& option, const Command& command) {
  // Collects the parts first so that the brackets and separators depend only on how many there
  // are. An Integer from 1 to 60 with default 25 gives " (1 to 60; default 25)", and an option
  // with no parts gives an empty string without brackets.
  std::vector<std::string> notes;
  if (option.type == OptionType::Integer || option.type == OptionType::Number || option.type == OptionType::Seconds) {
    // An infinite maximum means there is no upper limit, so only the lower one is shown.
    notes.push_back(std::isinf(option.maximum) ? "at least " + Number(option.minimum)
                                               : Number(option.minimum) + " to " + Number(option.maximum));
  }
  if (option.type == OptionType::Size) notes.push_back("sides up to " + Number(option.maximum));
  // A required option never falls back on its default, so the default is not mentioned.
  if (AlwaysRequired(option, command)) {
    notes.push_back("required");
  } else if (!option.default_value.empty() && option.type != OptionType::Switch) {
    notes.push_back("default " + std::string(option.default_value));
  }
  std::string text;
  for (const std::string& note : notes) text += (text.empty() ? " (" : "; ") + note;
  return text.empty() ? text : text + ")";
}

// Words wrapped at the help's width, later lines indented.
std::string Wrapped(const std::string& text, std::size_t first_column, std::size_t indent) {
  std::string result;
  // column is where the next character lands. Callers pass first_column equal to indent, which is
  // how the first word is recognised as the start of a line.
  std::size_t column = first_column;
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t end = text.find(' ', begin);
    if (end == std::string::npos) end = text.size();
    const std::string_view word(text.data() + begin, end - begin);
    // The 1 is for the space before the word. At column 95 a word of 4 ends exactly at 100 and
    // stays, while a word of 5 moves to the next line. A word too long for any line is never
    // split: at the start of a line it is added whole, because column is not above indent there.
    if (column > indent && column + 1 + word.size() > kHelpWidth) {
      result += '\n';
      result.append(indent, ' ');
      column = indent;
    } else if (column > indent) {
      result += ' ';
      ++column;
    }
    result += word;
    column += word.size();
    // Steps over the space. After the last word begin is past the end of the text, which ends the
    // loop.
    begin = end + 1;
  }
  return result;
}

std::string HelpLine(const OptionDescription& option, const Command& command) {
  std::string flags = "  ";
  // Four spaces take the place of "-e, ", so long flags line up whether or not there is a short
  // one.
  flags += option.short_flag != 0 ? ShortFlag(option.short_flag) + ", " : std::string(4, ' ');
  flags += LongForm(option);
  const std::string text = std::string(option.summary) + Notes(option, command);
  // At least two spaces must separate the flags from the text. Flags 26 wide still share the line
  // (26 + 2 = 28), while 27 puts the text on a line of its own. The test also keeps the
  // subtraction below from wrapping round, as both sizes are unsigned.
  if (flags.size() + 2 > kHelpIndent) {
    return flags + "\n" + std::string(kHelpIndent, ' ') + Wrapped(text, kHelpIndent, kHelpIndent) + "\n";
  }
  return flags + std::string(kHelpIndent - flags.size(), ' ') + Wrapped(text, kHelpIndent, kHelpIndent) + "\n";
}

// The command's options in groups: those of every mode, then those of
// each mode alone, each group with its heading.
struct OptionGroup {
  std::string heading;
  // These point into the rows given to Groups, so a group must not outlive them.
  std::vector<const OptionDescription*> options;
};

std::vector<OptionGroup> Groups(const Command& command, std::span<const OptionDescription> rows) {
  // Group 0 holds the general options and group i + 1 those of mode i. Groups may stay empty, so
  // callers skip those without options.
  std::vector<OptionGroup> groups{{"options", {}}};
  for (const CommandMode& mode : command.modes) groups.push_back({"options " + std::string(mode.label), {}});
  for (const OptionDescription& option : rows) {
    if (!TakenByCommand(option, command)) continue;
    const uint32_t modes = ModesTaking(option, command);
    std::size_t group = 0;
    for (std::size_t i = 0; i < command.modes.size(); ++i) {
      // The match is exact and not a mere overlap. With modes 1, 2 and 4, a row taken in 2 alone
      // goes to the second mode's group, while one taken in 1 and 2 equals no single mode and
      // stays in the general group.
      if (modes == static_cast<uint32_t>(command.modes[i].mode)) group = i + 1;
    }
    groups[group].options.push_back(&option);
  }
  return groups;
}

std::string Synopsis(const Command& command, std::span<const OptionDescription> rows) {
  std::string synopsis = "orvanta-cli " + std::string(command.name);
  for (const OptionDescription& option : rows) {
    // A flag required in only some of the modes is not named here; it is covered by [options].
    if (TakenByCommand(option, command) && AlwaysRequired(option, command)) synopsis += " " + ShortestForm(option);
  }
  synopsis += " [options]";
  if (!command.operands.empty()) synopsis += " " + std::string(command.operands);
  return synopsis;
}

// Text for the man macros: backslashes and dashes escaped, and no line
// that starts with a control character.
std::string Roff(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    if (c == '\\') {
      // In roff a lone backslash starts an escape, so it is written \e. A plain dash may be set as
      // a hyphen, while \- stays a minus sign that can be copied into a shell.
      escaped += "\\e";
    } else if (c == '-') {
      escaped += "\\-";
    } else {
      escaped += c;
    }
  }
  // The zero-width \& stops roff from reading a leading dot or quote as a request, so ".5" becomes
  // "\&.5". Only the start of the string is looked at, so the text has to be a single line.
  return (!escaped.empty() && (escaped[0] == '.' || escaped[0] == '\'')) ? "\\&" + escaped : escaped;
}

std::string ManualEntry(const OptionDescription& option, const Command& command) {
  std::string flags;
  // The font changes stay outside Roff, which would escape their backslashes and print them as
  // text.
  if (option.short_flag != 0) flags += "\\fB" + Roff(ShortFlag(option.short_flag)) + "\\fR, ";
  flags += "\\fB" + Roff(FlagOf(option.name)) + "\\fR";
  if (!option.alias.empty()) flags += ", \\fB" + Roff(FlagOf(option.alias)) + "\\fR";
  const std::string value = ValueShown(option);
  if (!value.empty()) flags += " \\fI" + Roff(value) + "\\fR";
  std::string text = std::string(option.summary) + ".";
  if (!option.details.empty()) text += " " + std::string(option.details);
  // A Choice already shows its values after the flag, through ValueShown, and a Switch takes none.
  if (option.type != OptionType::Switch && option.type != OptionType::Choice) {
    text += " Takes " + api::AllowedValues(option) + ".";
  }
  if (AlwaysRequired(option, command)) {
    text += " Required.";
  } else if (!option.default_value.empty() && option.type != OptionType::Switch) {
    text += " Default: " + std::string(option.default_value) + ".";
  }
  // .TP takes the next line as the tag and sets what follows as its indented text, so the flags
  // must stay on one line.
  return ".TP\n" + flags + "\n" + Roff(text) + "\n";
}

// "word" for a shell case pattern or list.
std::string Quoted(std::string_view word) {
  // Single quotes keep the shell from expanding anything inside. The word is not escaped, so it
  // must not hold a single quote itself.
  std::string quoted = "'";
  quoted += word;
  quoted += '\'';
  return quoted;
}

}  // namespace

std::string CommandHelp(const Command& command, std::span<const OptionDescription> rows) {
  std::string help = "usage: " + Synopsis(command, rows) + "\n" + Wrapped(std::string(command.summary), 0, 0) + "\n";
  for (const OptionGroup& group : Groups(command, rows)) {
    if (group.options.empty()) continue;
    help += "\n" + group.heading + ":\n";
    for (const OptionDescription* option : group.options) help += HelpLine(*option, command);
  }
  return help + "\n" + Wrapped(std::string(kConventions), 0, 0) + "\n" + Wrapped(std::string(kExitCodes), 0, 0) + "\n";
}

std::string ProgramUsage(std::span<const OptionDescription> rows) {
  std::string usage = "usage:";
  for (const Command& command : Commands())
    usage += (usage == "usage:" ? " " : "       ") + Synopsis(command, rows) + "\n";
  usage += "       orvanta-cli --version\n\n";
  for (const Command& command : Commands()) {
    const std::string name(command.name);
    // The two spaces and the padded name end at column 14, the indent given to Wrapped. A command
    // name can have at most 12 characters, because the subtraction is unsigned and would wrap
    // round to a huge length.
    usage += "  " + name + std::string(12 - name.size(), ' ') + Wrapped(std::string(command.summary), 14, 14) + "\n";
  }
  return usage + "\nEach command lists its options with -h or --help.\n" + Wrapped(std::string(kConventions), 0, 0) +
         "\n" + Wrapped(std::string(kExitCodes), 0, 0) + "\n";
}

std::string ManualPage(std::span<const OptionDescription> rows) {
  std::string page =
      ".\\\" Made from the option table when orvanta-cli is built.\n"
      ".TH ORVANTA\\-CLI 1 \"\" \"Orvanta\" \"User Commands\"\n"
      ".SH NAME\norvanta\\-cli \\- draw picture transitions, join clips and make slideshows\n"
      ".SH SYNOPSIS\n";
  // Without .br roff would fill the synopses into one paragraph.
  for (const Command& command : Commands()) page += Roff(Synopsis(command, rows)) + "\n.br\n";
  const std::string count = std::to_string(api::EffectCount());
  // Literal parts of the page are written already escaped, and what comes from the tables or from
  // running prose goes through Roff. Passing a literal through it as well would escape it twice.
  page += "orvanta\\-cli \\-\\-version\n.SH DESCRIPTION\n" +
          Roff("orvanta-cli draws any of " + count +
               " transitions between two pictures or two clips and writes the frames as PNG files, an animated "
               "WebP, a YUV4MPEG2 stream, a contact sheet or a video file (MP4, MKV, WebM, MOV). Effects are named "
               "by number (1 to " +
               count +
               ") or by the unique name (slug) list prints, such as fade, dissolve or expand-from-right; the slugs "
               "of earlier versions, such as expand-from-bottom-2, are still taken. " +
               std::string(kConventions) +
               " While a render, slideshow or gallery runs, a progress bar shows on standard error when it is a "
               "terminal.") +
          "\n.SH COMMANDS\n";
  for (const Command& command : Commands()) {
    page += ".SS " + Roff(command.name) + "\n" +
            Roff(std::string(command.summary) + ". " + std::string(command.details)) + "\n";
    for (const OptionGroup& group : Groups(command, rows)) {
      if (group.options.empty()) continue;
      // The heading is reused in a sentence, so group 0 reads "The options:".
      page += ".PP\n" + Roff("The " + group.heading + ":") + "\n";
      for (const OptionDescription* option : group.options) page += ManualEntry(*option, command);
    }
  }
  return page +
         ".SH EXIT STATUS\n.TP\n.B 0\ndone\n.TP\n.B 2\nusage error: an unknown flag, a value the option does not take, "
         "a missing required flag\n.TP\n.B 3\nan input cannot be read or decoded\n.TP\n.B 4\nthe output cannot be "
         "written, or an effect failed in a frame\n.PP\nEvery failure prints one line on standard error. Output is "
         "written under a temporary name and takes its own only when complete.\n"
         ".SH COPYRIGHT\n" +
         Roff(
             "Orvanta is released under the MIT licence. orvanta-cli links FFmpeg's libraries, and through them "
             "libx264, as Debian builds them under the GNU GPL, so a binary distribution of the program carries the "
             "GPL's terms as well; the Orvanta library, the Python module and the GStreamer and MLT plugins link "
             "neither.") +
         "\n";
}

std::string BashCompletion(std::span<const OptionDescription> rows) {
  std::string slugs;
  // The slugs are written once, into a shell variable that every effect option refers to, instead
  // of being repeated in each case.
  for (const api::EffectDescription& effect : api::ListEffects()) AddWord(slugs, effect.slug);
  std::string command_words;
  for (const Command& command : Commands()) AddWord(command_words, command.name);
  AddWord(command_words, "--help -h --version -V");
  std::string script =
      "# Bash completion for orvanta-cli, made from its option table when it is built: the commands, each\n"
      "# command's flags, and the values of choices, effects and file names.\n"
      "_orvanta_cli_effects='" +
      slugs +
      "'\n"
      "_orvanta_cli() {\n"
      "  local current=\"${COMP_WORDS[COMP_CWORD]}\" previous=\"${COMP_WORDS[COMP_CWORD - 1]}\"\n"
      "  if [ \"$COMP_CWORD\" -eq 1 ]; then\n"
      "    mapfile -t COMPREPLY < <(compgen -W \"" +
      command_words +
      "\" -- \"$current\")\n"
      "    return\n"
      "  fi\n"
      "  local flags='' words='' files=0 value=0 operands=0\n"
      "  case \"${COMP_WORDS[1]}\" in\n";
  for (const Command& command : Commands()) {
    // flags becomes the list offered when a new flag is typed; cases becomes the inner shell case
    // on the previous word, which says what kind of value belongs there.
    std::string flags, cases;
    for (const OptionDescription& option : rows) {
      if (!TakenByCommand(option, command)) continue;
      // All spellings share one case branch, so an option with the short flag e gives a pattern
      // such as --effect|-e.
      std::string patterns = FlagOf(option.name);
      if (!option.alias.empty()) patterns += "|" + FlagOf(option.alias);
      if (option.short_flag != 0) {
        patterns += '|';
        patterns += ShortFlag(option.short_flag);
      }
      AddWord(flags, FlagOf(option.name));
      if (option.short_flag != 0) AddWord(flags, ShortFlag(option.short_flag));
      if (!option.alias.empty()) AddWord(flags, FlagOf(option.alias));
      std::string action;
      switch (option.type) {
        // This continues the loop over the options, not the switch. The flag is already in the
        // list, but it gets no case, so after it the script goes on to offer flags or operands.
        case OptionType::Switch: continue;
        // An easing's own curve is typed out; its presets complete.
        case OptionType::Choice:
        // Fixed words can stand in single quotes, while the effects below need double quotes for
        // the shell to expand the variable.
        case OptionType::Easing: action = "words=" + Quoted(Joined(option.choices, " ")); break;
        case OptionType::Effect: action = "words=\"$_orvanta_cli_effects\""; break;
        case OptionType::EffectList: {
          std::string words = "$_orvanta_cli_effects";
          for (const char* choice : option.choices) AddWord(words, choice);
          action = "words=\"" + words + "\"";
          break;
        }
        case OptionType::Path: action = "files=1"; break;
        // Marks a value that cannot be completed, so the end of the script offers neither flags
        // nor file names for it.
        default: action = "value=1"; break;
      }
      cases.append("        ").append(patterns).append(") ").append(action).append(" ;;\n");
    }
    // Writes the command's branch of the outer case. operands=1 is set only for a command that
    // takes operands, and lets file names complete where no flag's value is expected.
    script += "    " + std::string(command.name) + ")\n      flags=" + Quoted(flags) + "\n" +
              (command.operands.empty() ? "" : "      operands=1\n") + "      case \"$previous\" in\n" + cases +
              "      esac ;;\n";
  }
  // The order of the tests matters: known words come first, then files, and flags only when no
  // value is due. A command that takes operands gets file names unless the current word starts
  // with a dash. An unknown command returns without suggestions.
  return script +
         "    *) return ;;\n"
         "  esac\n"
         "  if [ -n \"$words\" ]; then\n"
         "    mapfile -t COMPREPLY < <(compgen -W \"$words\" -- \"$current\")\n"
         "  elif [ \"$files\" = 1 ] || { [ \"$value\" = 0 ] && [ \"$operands\" = 1 ] && [[ \"$current\" != -* ]]; }; "
         "then\n"
         "    mapfile -t COMPREPLY < <(compgen -f -- \"$current\")\n"
         "  elif [ \"$value\" = 0 ]; then\n"
         "    mapfile -t COMPREPLY < <(compgen -W \"$flags\" -- \"$current\")\n"
         "  fi\n"
         "}\n"
         "complete -o filenames -F _orvanta_cli orvanta-cli\n";
}

}  // namespace orvanta::cli
