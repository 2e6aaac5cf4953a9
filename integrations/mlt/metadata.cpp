// SPDX-License-Identifier: MIT
#include "metadata.h"

#include <cctype>
#include <cmath>
#include <sstream>
#include <string_view>

#include "orvanta/effects.hpp"

namespace orvanta::mlt {
namespace {

using api::OptionDescription;
using api::OptionType;

// A folded block of lines at most 78 columns wide, each indented.
std::string Folded(const std::string& text, std::string_view indent) {
  std::string folded;
  std::string line;
  // Splitting at whitespace turns line breaks and runs of spaces in the text into single spaces.
  std::istringstream words(text);
  for (std::string word; words >> word;) {
    // The 1 is the joining space. Behind a six-column indent, a line of 60 takes a word of 11, as
    // 6 + 60 + 1 + 11 = 78, but not one of 12. A word too long for any line stands uncut on its
    // own.
    if (!line.empty() && indent.size() + line.size() + 1 + word.size() > 78) {
      folded += std::string(indent) + line + "\n";
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) folded += std::string(indent) + line + "\n";
  return folded;
}

std::string Parameter(const OptionDescription& option) {
  std::string text = "  - identifier: " + std::string(option.name) + "\n";
  // The effect is also the transition's argument: orvanta:EFFECT.
  if (option.type == OptionType::Effect) text += "    argument: yes\n";
  text += "    title: " + api::OptionTitle(option.name) + "\n";
  const bool whole = option.type == OptionType::Integer;
  const bool number = option.type == OptionType::Number || option.type == OptionType::Seconds;
  text += std::string("    type: ") +
          (whole                               ? "integer"
           : number                            ? "float"
           : option.type == OptionType::Switch ? "boolean"
                                               : "string") +
          "\n";
  std::string description(option.summary);
  // The cast keeps toupper defined for bytes that are negative as plain char.
  description[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(description[0])));
  description += ".";
  if (!option.details.empty()) description += " " + std::string(option.details);
  // The ">" style joins the wrapped lines with spaces again when the YAML is read. The text must
  // be indented deeper than its key, here six columns against four.
  text += "    description: >\n" + Folded(description, "      ");
  // The default as the values list has it: the effect by its slug.
  if (!option.default_value.empty()) {
    // Parsing the default and writing it back gives it the spelling OptionText uses, so a default
    // that isn't empty must be a value its own option accepts.
    text +=
        "    default: " + api::OptionText(option, *api::ParseOptionValue(option, option.default_value, option.name)) +
        "\n";
  }
  if (whole || number) {
    text += "    minimum: " + api::OptionText(option, option.minimum) + "\n";
    // An option without an upper limit has an infinite maximum and gets no such key.
    if (!std::isinf(option.maximum)) text += "    maximum: " + api::OptionText(option, option.maximum) + "\n";
  }
  // An easing lists its presets; a curve of one's own is typed out.
  if (option.type == OptionType::Choice || option.type == OptionType::Effect || option.type == OptionType::Easing) {
    text += "    values:\n";
    if (option.type != OptionType::Effect) {
      for (const char* choice : option.choices) text += "      - " + std::string(choice) + "\n";
    } else {
      // The slugs come from the library's own list, so this needs no edit when an effect is added.
      for (const api::EffectDescription& effect : api::ListEffects()) {
        text += "      - " + std::string(effect.slug) + "\n";
      }
    }
  }
  text += "    mutable: yes\n";
  if (option.type == OptionType::Choice || option.type == OptionType::Effect) text += "    widget: combo\n";
  return text;
}

}  // namespace

std::string Metadata(const std::string& header, std::span<const OptionDescription> rows) {
  std::string metadata;
  std::istringstream lines(header);
  // The template's own comments say where it comes from; MLT needs none.
  for (std::string line; std::getline(lines, line);) {
    // Only a "#" in the first column drops a line; an indented one stays. Each kept line ends in a
    // newline, even if the header's last one had none, so "parameters:" starts a line of its own.
    if (line.rfind('#', 0) != 0) metadata += line + "\n";
  }
  metadata += "parameters:\n";
  for (const OptionDescription& option : rows) {
    // Parameters keep the order of the rows.
    if (option.TakenBy(api::Interface::Mlt)) metadata += Parameter(option);
  }
  return metadata;
}

}  // namespace orvanta::mlt
