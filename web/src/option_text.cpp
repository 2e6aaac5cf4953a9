// SPDX-License-Identifier: MIT
#include "option_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "orvanta/options.hpp"

namespace orvanta::web {
namespace {

// Turns option text into settings for a frame or a luma wipe. EachLine splits the text and hands
// each OptionLine to a lambda, which sets one option and returns a message on failure. ValueOf
// converts what did not arrive as a string. The views in an OptionLine point into the caller's
// text, so they must not outlive it.
struct OptionLine {
  char type;  // s, n or b
  std::string_view name;
  std::string_view value;
};

// Calls `take` with each line of the text; the first failure it returns
// ends the reading.
template <typename Take>
std::optional<std::string> EachLine(std::string_view text, const Take& take) {
  // Empty text succeeds without calling `take`, and a final newline is optional; a blank line in
  // between is a failure.
  while (!text.empty()) {
    const std::size_t line_end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, line_end);
    // The cap keeps the prefix within the text when the last line has no newline.
    text.remove_prefix(std::min(line_end + 1, text.size()));
    const std::size_t equals = line.find('=');
    if (line.empty() || equals == std::string_view::npos) return "the options cannot be read: \"" + std::string(line) + "\"";
    // For "nframes=12" the first '=' is at 7, giving type n, name "frames" and value "12"; a later
    // '=' stays in the value.
    if (std::optional<std::string> failure = take(OptionLine{line[0], line.substr(1, equals - 1), line.substr(equals + 1)})) {
      return failure;
    }
  }
  return std::nullopt;
}

// A JavaScript number or boolean as the table's value: whole numbers as
// integers, others as decimals. A string stays text, for the table to read.
api::OptionValue ValueOf(const OptionLine& line) {
  if (line.type == 'b') return line.value == "true";
  if (line.type != 'n') return std::string(line.value);
  int64_t whole = 0;
  const char* end = line.value.data() + line.value.size();
  // The whole value must parse: "12" gives the integer 12, while "0.5" stops at the point and
  // falls through to strtod.
  if (const auto [stop, error] = std::from_chars(line.value.data(), end, whole); error == std::errc() && stop == end) {
    return whole;
  }
  // The copy supplies the terminating null that strtod needs and a view lacks.
  return std::strtod(std::string(line.value).c_str(), nullptr);
}

}  // namespace

// Lines apply in order, so options set before a failing line stay set.
std::optional<std::string> ApplyFrameOptions(std::string_view text, api::Options& options) {
  return EachLine(text, [&](const OptionLine& line) -> std::optional<std::string> {
    const api::Outcome set = line.type == 's' ? api::SetOption(options, line.name, line.value)
                                              : api::SetOptionValue(options, line.name, ValueOf(line));
    if (!set) return set.message;
    return std::nullopt;
  });
}

std::optional<std::string> ApplyLumaOptions(std::string_view text, LumaRequest& request) {
  return EachLine(text, [&](const OptionLine& line) -> std::optional<std::string> {
    // The options of orvanta-cli luma that choose a wipe (not its file).
    const api::OptionDescription* option = api::FindOption(line.name, api::Interface::Luma);
    const std::string_view name = option == nullptr ? std::string_view() : option->name;
    // An unknown option has an empty name and fails here too, so `option` is not null below.
    if (name != "effect" && name != "frames" && name != "seed" && name != "pattern_seed") {
      return "there is no option " + std::string(line.name);
    }
    api::Result<api::OptionValue> value = api::OptionValue{};
    if (line.type == 's') {
      value = api::ParseOptionValue(*option, line.value, line.name);
    } else if (api::Outcome checked = api::CheckOptionValue(*option, ValueOf(line), line.name); !checked) {
      value = checked;
    } else {
      value = ValueOf(line);
    }
    if (!value) return value.Failure().message;
    const int64_t whole = std::get<int64_t>(*value);
    if (name == "effect") request.effect = static_cast<int32_t>(whole);
    if (name == "frames") request.options.frames = static_cast<int32_t>(whole);
    if (name == "seed") request.options.seed = static_cast<uint32_t>(whole);
    if (name == "pattern_seed") request.options.pattern_seed = static_cast<uint32_t>(whole);
    return std::nullopt;
  });
}

}  // namespace orvanta::web
