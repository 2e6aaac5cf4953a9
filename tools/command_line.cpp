// SPDX-License-Identifier: MIT
#include "tools/command_line.h"

#include <algorithm>

#include "orvanta/effects.hpp"
#include "tools/commands.h"
#include "tools/effect_selection.h"
#include "tools/video/time_arguments.h"

namespace orvanta::cli {
namespace {

using api::OptionDescription;
using api::OptionType;

// Edits that turn one word into the other: a flag this close to one the
// command takes is taken for a misspelling of it.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  // One row of the usual distance table is enough. After round i, row[j] is the distance between
  // the first i letters of a and the first j of b. Two swapped letters count as two edits.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // row[j] still holds the previous round's value here. It is saved before being overwritten,
      // because it is the diagonal for the next j.
      const std::size_t above = row[j];
      // The three candidates are dropping a letter of a, adding one of b, and replacing one, which
      // costs nothing when the two are equal.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

bool Takes(const OptionDescription& option, uint32_t interfaces) { return (option.interfaces & interfaces) != 0; }

// Checks the text of the types the library leaves to the interfaces.
bool FitsCommandLineType(const OptionDescription& option, const std::string& text) {
  switch (option.type) {
    case OptionType::Size: return ParseSize(text, static_cast<int64_t>(option.maximum)).has_value();
    case OptionType::Rate: return video::ParseRate(text).has_value();
    case OptionType::EffectList: {
      std::string list = text;
      // Each choice may stand alone as the whole value or come before a selection with a colon.
      // With choices a and b, "a:b" loses "a:" and then equals b, so it fits. What is left after
      // the loop must parse as an effect selection.
      for (const char* word : option.choices) {
        const std::string prefix = std::string(word) + ":";
        if (list == word) return true;
        if (list.rfind(prefix, 0) == 0) list = list.substr(prefix.size());
      }
      return ParseEffectSelection(list).has_value();
    }
    default: return true;
  }
}

}  // namespace

std::string FlagOf(std::string_view name) { return "--" + api::DashedName(name); }

std::optional<Failure> CommandLine::Parse(const Command& command, int argc, char** argv, CommandLine& out,
                                          std::span<const OptionDescription> rows) {
  // out keeps a pointer to the command and a view of the rows, so both must outlive it. Operands
  // and options are appended, so out should start out empty.
  out.command_ = &command;
  out.rows_ = rows;
  bool options_ended = false;
  // argv[0] is the program and argv[1] the command.
  for (int i = 2; i < argc; ++i) {
    const std::string word = argv[i];
    // A lone dash counts as an operand, so any word that gets past this test has at least two
    // characters, or the flag's letter could not be read below.
    if (options_ended || word == "-" || word.empty() || word[0] != '-') {
      out.operands_.push_back(word);
      continue;
    }
    if (word == "--") {
      options_ended = true;
      continue;
    }
    const OptionDescription* option = nullptr;
    std::string flag;
    std::optional<std::string> value;
    if (word.rfind("--", 0) == 0) {
      // Only the first = separates, so --flag=a=b gives the value a=b. An = with nothing after it
      // gives an empty value, which is not the same as none.
      const std::size_t equals = word.find('=');
      flag = word.substr(0, equals);
      if (equals != std::string::npos) value = word.substr(equals + 1);
      for (const OptionDescription& row : rows) {
        // Name and alias lead to the same row, which lets Take notice an option repeated under its
        // other spelling.
        if (Takes(row, command.interfaces) &&
            (flag == FlagOf(row.name) || (!row.alias.empty() && flag == FlagOf(row.alias)))) {
          option = &row;
        }
      }
    } else {
      // The value may be attached, so -e5 is the flag -e with the value 5.
      flag = word.substr(0, 2);
      if (word.size() > 2) value = word.substr(2);
      for (const OptionDescription& row : rows) {
        if (Takes(row, command.interfaces) && row.short_flag == word[1]) option = &row;
      }
    }
    if (option == nullptr) return out.UnknownFlag(flag);
    if (option->type == OptionType::Switch) {
      // This also rules out bundled short switches: in -hV the V is read as a value of -h.
      if (value) return Failure{kExitUsage, flag + " takes no value"};
      value = "1";
    } else if (!value) {
      if (i + 1 == argc) return Failure{kExitUsage, flag + " needs a value: " + api::AllowedValues(*option)};
      // The next word is taken whatever it looks like, so a negative number can be a value
      // although it starts with a dash.
      value = argv[++i];
    }
    if (auto failure = out.Take(*option, flag, *value)) return failure;
    // Help and the version are answered at once, whatever follows.
    if (out.help_ || out.version_) return std::nullopt;
  }
  if (!command.operands.empty() || out.operands_.empty()) {
    // What is taken or required depends on the mode. A command without modes is settled at once;
    // for one with modes, Settle has to be called when the mode is known.
    return command.modes.empty() ? out.Settle(static_cast<api::Interface>(command.interfaces)) : std::nullopt;
  }
  return Failure{kExitUsage, "unexpected argument " + out.operands_.front() + ": orvanta-cli " +
                                 std::string(command.name) + " takes only flags"};
}

std::optional<Failure> CommandLine::Take(const OptionDescription& option, std::string flag, const std::string& text) {
  // Compares rows by address, so the short flag, the name and the alias of one option count as the
  // same. The message adds the earlier spelling only where it differs.
  const auto earlier = std::find_if(given_.begin(), given_.end(),
                                    [&option](const GivenOption& given) { return given.option == &option; });
  if (earlier != given_.end()) {
    const std::string also = earlier->flag != flag ? " (also as " + earlier->flag + ")" : "";
    return Failure{kExitUsage, flag + " is given twice" + also};
  }
  // render's --effect also takes a wipe picture, luma:FILE, kept as it is
  // written for the command to read.
  if (option.type == api::OptionType::Effect && text.starts_with(kWipePicturePrefix) &&
      (command_->interfaces & (api::Interface::Render | api::Interface::RenderVideo)) != 0) {
    if (text.size() == kWipePicturePrefix.size()) return Failure{kExitUsage, flag + " luma: names no file"};
    // Stored as text under an Effect option, which is the mark WipePictureOf goes by. This has to
    // happen before ParseOptionValue, which would read the text as an effect.
    given_.push_back({&option, std::move(flag), api::OptionValue{text}});
    return std::nullopt;
  }
  const api::Result<api::OptionValue> value = api::ParseOptionValue(option, text, flag);
  if (!value) return Failure{kExitUsage, value.Failure().message};
  // Runs second, for the types whose text needs a closer check than ParseOptionValue gives.
  if (!FitsCommandLineType(option, text)) {
    return Failure{kExitUsage, flag + " must be " + api::AllowedValues(option) + ", not " + text};
  }
  if (option.name == "help") help_ = true;
  if (option.name == "version") version_ = true;
  given_.push_back({&option, std::move(flag), *value});
  return std::nullopt;
}

std::optional<Failure> CommandLine::UnknownFlag(const std::string& flag) const {
  const std::string command = std::string(command_->name);
  const std::string listed = " (orvanta-cli " + command + " --help lists its flags)";
  // A flag of another command: say which.
  const Command* taker = nullptr;
  for (const Command& other : Commands()) {
    for (const OptionDescription& row : rows_) {
      // Only full names are compared, and the first command in the list that takes the flag is the
      // one named.
      if (taker == nullptr && Takes(row, other.interfaces) && flag == FlagOf(row.name)) taker = &other;
    }
  }
  if (taker != nullptr) {
    return Failure{kExitUsage, "unknown flag " + flag + ": " + std::string(taker->name) + " takes it, " + command +
                                   " does not" + listed};
  }
  const OptionDescription* closest = nullptr;
  std::size_t closest_distance = 3;  // further off than two edits, no guess
  for (const OptionDescription& row : rows_) {
    if (!Takes(row, command_->interfaces)) continue;
    const std::size_t distance = EditDistance(flag, FlagOf(row.name));
    // The strict comparison keeps the first row among equals and lets through distances of 0 to 2.
    // --helpp is one edit from --help, so --help is suggested.
    if (distance < closest_distance) {
      closest = &row;
      closest_distance = distance;
    }
  }
  if (closest != nullptr) {
    return Failure{kExitUsage, "unknown flag " + flag + "; did you mean " + FlagOf(closest->name) + "?"};
  }
  return Failure{kExitUsage, "unknown flag " + flag + listed};
}

std::optional<Failure> CommandLine::Settle(api::Interface mode) {
  for (const GivenOption& given : given_) {
    if (given.option->TakenBy(mode)) continue;
    for (const CommandMode& other : command_->modes) {
      // Names the first of the command's modes that takes the flag. A command without modes has
      // none to go through, so only the check for required options applies to it.
      if (given.option->TakenBy(other.mode)) {
        return Failure{kExitUsage, given.flag + " is taken only " + std::string(other.label)};
      }
    }
  }
  for (const OptionDescription& row : rows_) {
    if (row.RequiredBy(mode) && !Has(row.name)) return Failure{kExitUsage, FlagOf(row.name) + " is required"};
  }
  return std::nullopt;
}

const CommandLine::GivenOption* CommandLine::Given(std::string_view name) const {
  for (const GivenOption& given : given_) {
    // Looks up the table's name, without dashes, whichever spelling was typed.
    if (given.option->name == name) return &given;
  }
  return nullptr;
}

api::OptionValue CommandLine::ValueOf(std::string_view name) const {
  if (const GivenOption* given = Given(name)) return given->value;
  for (const OptionDescription& row : rows_) {
    // The interface test keeps a default from coming out of a row that this command does not take.
    if (row.name == name && Takes(row, command_->interfaces) && !row.default_value.empty()) {
      // The result is used without a check, so every default in the table must parse as its own
      // option's type.
      return *api::ParseOptionValue(row, row.default_value, row.name);
    }
  }
  // The empty alternative matches none of the typed getters, so they all return nullopt for an
  // option with neither a value nor a default.
  return std::monostate{};
}

std::optional<bool> CommandLine::Switch(std::string_view name) const {
  const api::OptionValue value = ValueOf(name);
  if (const bool* on = std::get_if<bool>(&value)) return *on;
  return std::nullopt;
}

std::optional<int64_t> CommandLine::Integer(std::string_view name) const {
  const api::OptionValue value = ValueOf(name);
  // Nothing is converted: the getter has to match the type the option was parsed to, so a whole
  // number asked for through Number gives nullopt.
  if (const int64_t* whole = std::get_if<int64_t>(&value)) return *whole;
  return std::nullopt;
}

std::optional<double> CommandLine::Number(std::string_view name) const {
  const api::OptionValue value = ValueOf(name);
  if (const double* number = std::get_if<double>(&value)) return *number;
  return std::nullopt;
}

std::optional<std::string> CommandLine::Text(std::string_view name) const {
  const api::OptionValue value = ValueOf(name);
  if (const std::string* text = std::get_if<std::string>(&value)) return *text;
  return std::nullopt;
}

std::optional<std::pair<int32_t, int32_t>> CommandLine::Size(std::string_view name) const {
  const std::optional<std::string> text = Text(name);
  if (!text) return std::nullopt;
  for (const OptionDescription& row : rows_) {
    if (row.name == name && Takes(row, command_->interfaces)) {
      // Sizes are kept as text and parsed again here, with the same maximum that
      // FitsCommandLineType applied.
      return ParseSize(*text, static_cast<int64_t>(row.maximum));
    }
  }
  return std::nullopt;
}

void CommandLine::ApplyTo(api::Options& options) const {
  // Values were checked as they were read, so every one fits.
  for (const GivenOption& given : given_) {
    // A wipe picture's value is a file and not an effect, so it is left for WipePicture to return.
    if (WipePictureOf(given)) continue;
    if (given.option->in_options) (void)api::SetOptionValue(options, given.option->name, given.value);
  }
}

std::optional<std::string> CommandLine::WipePictureOf(const GivenOption& given) {
  const std::string* text = std::get_if<std::string>(&given.value);
  if (given.option->type != api::OptionType::Effect || text == nullptr) return std::nullopt;
  // Take stores text under an Effect option only when it starts with the prefix, so cutting that
  // many characters leaves exactly the path.
  return text->substr(kWipePicturePrefix.size());
}

std::optional<std::string> CommandLine::WipePicture() const {
  for (const GivenOption& given : given_) {
    if (std::optional<std::string> path = WipePictureOf(given)) return path;
  }
  return std::nullopt;
}

}  // namespace orvanta::cli
