// SPDX-License-Identifier: MIT
#pragma once

// One reader of orvanta-cli's command lines, for every command, driven by
// the option table: what each command takes, how values are written and
// what they may be come from the table's rows, never from the command.
//
//   --flag value, --flag=value   every option that takes a value
//   --flag                       a switch (no value)
//   -e value, -evalue            the one-letter forms the table gives
//   --                           ends the options: every later word is an operand
//   -                            an operand or a value (standard input or output where the option says)
//
// Flags are matched whole (no abbreviations, so that a new flag never
// changes what an old command line means); a flag given twice, a flag the
// command does not take and a value outside the option's range are usage
// errors that name the flag and what it takes. (getopt_long would take
// abbreviations, keep its place in globals and word its errors its own way,
// and the table would still have to be turned into its option array and
// the values checked after it; reading the table directly is shorter.)

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "orvanta/options.hpp"
#include "tools/arguments.h"

namespace orvanta::cli {

struct Command;

// What --effect starts with when it names a wipe picture.
inline constexpr std::string_view kWipePicturePrefix = "luma:";

class CommandLine {
 public:
  // Reads argv[2..] for `command`, with the options `rows` gives (the
  // table; tests give it more rows).
  [[nodiscard]] static std::optional<Failure> Parse(const Command& command, int argc, char** argv, CommandLine& out,
                                                    std::span<const api::OptionDescription> rows = api::ListOptions());

  bool HelpAsked() const { return help_; }
  bool VersionAsked() const { return version_; }

  // For a command of several modes (render into pictures or a video): the
  // mode the command line turned out to be. Refuses an option given that
  // the mode does not take, and a required one that is missing. Parse
  // does this itself for a command of one mode.
  [[nodiscard]] std::optional<Failure> Settle(api::Interface mode);

  // Whether the option was given (under either of its names).
  bool Has(std::string_view name) const { return Given(name) != nullptr; }
  // The option's value: given, or its default; nothing when neither.
  std::optional<bool> Switch(std::string_view name) const;
  std::optional<int64_t> Integer(std::string_view name) const;
  std::optional<double> Number(std::string_view name) const;  // Number and Seconds
  std::optional<std::string> Text(std::string_view name) const;
  // Size: WxH as two sides, checked against the option's longest side.
  std::optional<std::pair<int32_t, int32_t>> Size(std::string_view name) const;

  // Sets every option given that is a field of the library's Options (not
  // the effect when it is a wipe picture).
  void ApplyTo(api::Options& options) const;
  // The file of --effect luma:FILE, render's wipe picture, when given.
  std::optional<std::string> WipePicture() const;

  const std::vector<std::string>& Operands() const { return operands_; }

 private:
  struct GivenOption {
    const api::OptionDescription* option;
    std::string flag;  // as written: "--handle", "-e"
    api::OptionValue value;
  };
  const GivenOption* Given(std::string_view name) const;
  static std::optional<std::string> WipePictureOf(const GivenOption& given);
  // The given value, or the default's.
  api::OptionValue ValueOf(std::string_view name) const;
  [[nodiscard]] std::optional<Failure> Take(const api::OptionDescription& option, std::string flag,
                                            const std::string& text);
  [[nodiscard]] std::optional<Failure> UnknownFlag(const std::string& flag) const;

  const Command* command_ = nullptr;
  std::span<const api::OptionDescription> rows_;
  std::vector<GivenOption> given_;
  std::vector<std::string> operands_;
  bool help_ = false;
  bool version_ = false;
};

// The flag of an option: "--pattern-seed" for pattern_seed.
std::string FlagOf(std::string_view name);

}  // namespace orvanta::cli
