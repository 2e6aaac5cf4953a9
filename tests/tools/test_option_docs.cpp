// SPDX-License-Identifier: MIT
// Every option of the table that a command takes, in what the program says
// of it: the command's --help, its section of the manual page and the bash
// completion, which completes the flag and the values of choices and
// effects. The manual page and the completion are the ones the build wrote.
#include <cstdio>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "orvanta/effects.hpp"
#include "orvanta/options.hpp"
#include "tests/tools/renderer_fixture.h"
#include "tools/command_line.h"
#include "tools/commands.h"

namespace orvanta {
namespace {
using api::OptionDescription;
using api::OptionType;
using testing::ReadAll;
using testing::RendererTest;

// Text with every run of blanks and line breaks made one space, so that
// wrapped lines compare with the table's one-line texts.
std::string OneLine(const std::string& text) {
  std::string line;
  for (const char c : text) {
    const bool blank = c == ' ' || c == '\n';
    if (blank && (line.empty() || line.back() == ' ')) continue;
    line += blank ? ' ' : c;
  }
  return line;
}

// Text as the man macros escape it.
std::string Roff(std::string_view text) {
  std::string escaped;
  for (const char c : text) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
  return escaped;
}

// What the completion offers when the last of `words` is completed.
std::string Completed(const std::string& words) {
  const std::string script = "source " + std::string(ORVANTA_CLI_COMPLETION) + "; COMP_WORDS=(orvanta-cli " + words +
                             "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); " +
                             "COMPREPLY=(); _orvanta_cli; echo \" ${COMPREPLY[*]} \"";
  std::FILE* shell = popen(("bash -c '" + script + "'").c_str(), "r");
  std::string offered;
  char chunk[4096];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, shell)) > 0;) offered.append(chunk, got);
  pclose(shell);
  return offered;
}

TEST_F(RendererTest, EveryOptionIsInItsCommandsHelpManualAndCompletion) {
  const std::string manual = OneLine(ReadAll(ORVANTA_CLI_MANUAL));
  for (const cli::Command& command : cli::Commands()) {
    const std::string name(command.name);
    const testing::RunResult help = Run(name + " --help");
    ASSERT_EQ(help.exit_code, 0) << help.err;
    const std::string shown = OneLine(help.out);
    // The command's own section of the manual.
    const std::size_t section = manual.find(".SS " + name + " ");
    ASSERT_NE(section, std::string::npos) << name;
    const std::string in_manual = manual.substr(section, manual.find(".SS ", section + 1) - section);
    const std::string flags = Completed(name + " \"\"") + Completed(name + " -");
    for (const OptionDescription& option : api::ListOptions()) {
      if ((option.interfaces & command.interfaces) == 0) continue;
      const std::string flag = cli::FlagOf(option.name);
      SCOPED_TRACE(name + " " + flag);
      EXPECT_NE(shown.find(flag), std::string::npos);
      EXPECT_NE(shown.find(std::string(option.summary)), std::string::npos);
      if (option.short_flag != 0) {
        EXPECT_NE(shown.find(std::string{'-', option.short_flag} + ", " + flag), std::string::npos);
      }
      EXPECT_NE(in_manual.find("\\fB" + Roff(flag) + "\\fR"), std::string::npos);
      EXPECT_NE(in_manual.find(Roff(option.summary)), std::string::npos);
      EXPECT_NE(flags.find(" " + flag + " "), std::string::npos);
      std::vector<std::string> values;
      for (const char* choice : option.choices) values.emplace_back(choice);
      if (option.type == OptionType::Effect || option.type == OptionType::EffectList) {
        for (const api::EffectDescription& effect : api::ListEffects()) values.emplace_back(effect.slug);
      }
      if (values.empty()) continue;
      const std::string offered = Completed(name + " " + flag + " \"\"");
      for (const std::string& value : values) EXPECT_NE(offered.find(" " + value + " "), std::string::npos) << value;
    }
  }
}

}  // namespace
}  // namespace orvanta
