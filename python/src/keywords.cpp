// SPDX-License-Identifier: MIT
#include "keywords.h"

#include <sstream>

namespace orvanta::python {
namespace {

using api::OptionDescription;
using api::OptionType;

// An empty default in the table means the keyword defaults to None, so only then does the
// annotation admit None: an integer with default "4" stays "int", one with no default reads
// "Optional[int]".
std::string Optional(const OptionDescription& option, const std::string& type) {
  return option.default_value.empty() ? "Optional[" + type + "]" : type;
}

// Fills lines greedily; the width includes the indent, because a continuation line starts out as
// the indent. With width 10, "alpha beta" fits exactly (5 + 1 + 4) and a following "gamma" moves
// to the next line. A word longer than the width is not split, and runs of white space shrink to
// one space. The last line gets no newline.
std::string Wrapped(const std::string& text, std::size_t width, const std::string& indent) {
  std::string wrapped, line;
  std::istringstream words(text);
  for (std::string word; words >> word;) {
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      wrapped += line + "\n";
      line = indent;
    } else if (!line.empty()) {
      line += ' ';
    }
    line += word;
  }
  return wrapped + line;
}

}  // namespace

bool IsKeyword(const OptionDescription& option) {
  return option.TakenBy(api::Interface::Python) && option.type != OptionType::Effect;
}

std::string PythonType(const OptionDescription& option) {
  switch (option.type) {
    case OptionType::Integer: return Optional(option, "int");
    case OptionType::Number:
    case OptionType::Seconds: return Optional(option, "float");
    case OptionType::Switch: return Optional(option, "bool");
    case OptionType::Colour: return Optional(option, "Colour");
    case OptionType::Effect: return "EffectLike";
    case OptionType::Choice: {
      std::string literal = "Literal[";
      for (std::size_t i = 0; i < option.choices.size(); ++i) {
        literal += std::string(i > 0 ? ", " : "") + "\"" + option.choices[i] + "\"";
      }
      return Optional(option, literal + "]");
    }
    // A preset, or a curve written out as cubic-bezier(x1, y1, x2, y2).
    case OptionType::Easing: {
      // The plain str beside the literals is what lets a written-out curve pass a type checker;
      // the presets alone could not list it.
      std::string literal = "Union[Literal[";
      for (std::size_t i = 0; i < option.choices.size(); ++i) {
        literal += std::string(i > 0 ? ", " : "") + "\"" + option.choices[i] + "\"";
      }
      return Optional(option, literal + "], str]");
    }
    default: return Optional(option, "str");
  }
}

std::string PythonDefault(const OptionDescription& option) {
  if (option.default_value.empty()) return "None";
  // The parse result is used unchecked, so each non-empty default in the table must be a valid
  // value of its own option.
  const api::OptionValue value = *api::ParseOptionValue(option, option.default_value, option.name);
  if (const bool* on = std::get_if<bool>(&value)) return *on ? "True" : "False";
  if (std::holds_alternative<std::string>(value)) return "\"" + std::get<std::string>(value) + "\"";
  return api::OptionText(option, value);
}

std::string KeywordDocumentation(std::span<const OptionDescription> rows) {
  std::string documentation;
  for (const OptionDescription& option : rows) {
    if (!IsKeyword(option)) continue;
    // The full stop is added here, so a summary in the table must come without one; details bring
    // their own.
    std::string text = std::string(option.name) + ": " + std::string(option.summary) + ".";
    if (!option.details.empty()) text += " " + std::string(option.details);
    text += " Default: " + PythonDefault(option) + ".";
    documentation += Wrapped(text, 76, "    ") + "\n";
  }
  return documentation;
}

std::string TypeStub(const std::string& stub_template, std::span<const OptionDescription> rows) {
  std::string keywords, earlier_names;
  for (const OptionDescription& option : rows) {
    if (!IsKeyword(option)) continue;
    keywords += "    " + std::string(option.name) + ": " + PythonType(option) + " = " + PythonDefault(option) + ",\n";
    if (!option.alias.empty()) {
      // Given only in place of the option's own name.
      OptionDescription without_default = option;
      // Emptying the copy's default makes PythonType answer with the Optional form, which has to
      // match the "= None" written below. The table's row is untouched.
      without_default.default_value = {};
      earlier_names += "    " + std::string(option.alias) + ": " + PythonType(without_default) + " = None,\n";
    }
  }
  std::string stub;
  std::istringstream lines(stub_template);
  for (std::string line; std::getline(lines, line);) {
    // The marker counts only when it is the whole line, without spaces around it. The keyword
    // lines already end in newlines, so none is added for them.
    stub += line == "@KEYWORDS@" ? keywords + earlier_names : line + "\n";
  }
  return stub;
}

}  // namespace orvanta::python
