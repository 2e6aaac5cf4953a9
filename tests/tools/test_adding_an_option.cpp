// SPDX-License-Identifier: MIT
// Adding an option is one row of the table: with two rows more, a flag of
// the video renderer and a keyword of Python and MLT, the command line reads
// the flag, suggests it for a misspelling, and the help, the manual page,
// the completion, the Python docstrings and stub and the MLT metadata all
// show the new options, with nothing else written for them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orvanta/options.hpp"
#include "tools/command_help.h"
#include "tools/command_line.h"
#include "tools/commands.h"
#ifdef ORVANTA_WITH_BINDINGS
#include "keywords.h"
#include "metadata.h"
#endif

namespace orvanta::cli {
namespace {

using enum api::Interface;

std::vector<api::OptionDescription> RowsWithTwoMore() {
  std::vector<api::OptionDescription> rows(api::ListOptions().begin(), api::ListOptions().end());
  rows.push_back({.name = "proxy",
                  .type = api::OptionType::Text,
                  .interfaces = static_cast<uint32_t>(RenderVideo),
                  .value_name = "URL",
                  .summary = "the proxy that an input read over the network goes through"});
  rows.push_back({.name = "softness",
                  .type = api::OptionType::Number,
                  .interfaces = Python | Mlt,
                  .default_value = "0",
                  .minimum = 0,
                  .maximum = 1,
                  .summary = "how soft the wipe's edge is"});
  return rows;
}

Failure Parsed(std::vector<std::string> words, const std::vector<api::OptionDescription>& rows, CommandLine& line) {
  words.insert(words.begin(), {"orvanta-cli", "render"});
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  return CommandLine::Parse(*FindCommand("render"), static_cast<int>(argv.size()), argv.data(), line, rows)
      .value_or(Failure{kExitOk, ""});
}

TEST(AddingAnOption, OneRowIsEnoughForEveryInterfaceToDescribeAndReadIt) {
  const std::vector<api::OptionDescription> rows = RowsWithTwoMore();
  CommandLine line;
  ASSERT_EQ(Parsed({"-e", "84", "--from", "a.mp4", "--to", "b.mp4", "-o", "v.mkv", "--proxy=http://127.0.0.1:3128"},
                   rows, line)
                .message,
            "");
  ASSERT_FALSE(line.Settle(RenderVideo));
  EXPECT_EQ(line.Text("proxy"), "http://127.0.0.1:3128");
  CommandLine misspelt;
  EXPECT_EQ(Parsed({"--proxi", "http://127.0.0.1:3128"}, rows, misspelt).message,
            "unknown flag --proxi; did you mean --proxy?");

  EXPECT_NE(CommandHelp(*FindCommand("render"), rows).find("--proxy URL"), std::string::npos);
  EXPECT_NE(ManualPage(rows).find("\\fB\\-\\-proxy\\fR \\fIURL\\fR"), std::string::npos);
  EXPECT_NE(BashCompletion(rows).find("--proxy"), std::string::npos);
  // The table itself, without the new row, describes no such flag.
  EXPECT_EQ(CommandHelp(*FindCommand("render")).find("--proxy"), std::string::npos);
#ifdef ORVANTA_WITH_BINDINGS
  EXPECT_NE(python::TypeStub("def frame(\n@KEYWORDS@\n)", rows).find("    softness: float = 0,\n"), std::string::npos);
  EXPECT_NE(python::KeywordDocumentation(rows).find("softness: how soft the wipe's edge is. Default: 0."),
            std::string::npos);
  const std::string metadata = mlt::Metadata("type: transition\n", rows);
  EXPECT_NE(metadata.find("  - identifier: softness\n    title: Softness\n    type: float\n"), std::string::npos)
      << metadata;
  EXPECT_NE(metadata.find("    default: 0\n    minimum: 0\n    maximum: 1\n"), std::string::npos);
#endif
}

}  // namespace
}  // namespace orvanta::cli
