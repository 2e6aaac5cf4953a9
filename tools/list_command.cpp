// SPDX-License-Identifier: MIT
#include <cstdio>
#include <optional>
#include <string>

#include "engine/catalogue.h"
#include "engine/luma.h"
#include "orvanta/effects.hpp"
#include "tools/commands.h"
#include "tools/json.h"

namespace orvanta::cli {
namespace {

// Prints the effect catalogue to stdout, from number 1 to kEffectCount, as tab-separated lines or
// as one JSON array. ListCommand reads the command line first, and a code from that step ends the
// command before anything is listed; otherwise the json switch picks the printer. Both printers
// dereference their lookups unchecked, so each number in that range must have an entry.
void PrintLines() {
  for (int number = 1; number <= kEffectCount; ++number) {
    const EffectInfo info = *LookupEffect(number);
    const std::string_view slug = api::DescribeEffect(number)->slug;
    // A string view need not end in a null byte, so each text goes with its length, which printf's
    // precision takes as an int.
    std::printf("%d\t%d\t%.*s\t%.*s\n", number, static_cast<int>(info.format), static_cast<int>(info.name.size()),
                info.name.data(), static_cast<int>(slug.size()), slug.data());
  }
}

void PrintJson() {
  std::string json = "[\n";
  for (int number = 1; number <= kEffectCount; ++number) {
    const EffectInfo info = *LookupEffect(number);
    // JSON allows no comma after the last object, so the entry numbered kEffectCount ends in a
    // bare newline.
    json += "  {\"number\": " + std::to_string(number) + ", \"name\": " + JsonString(info.name) +
            ", \"family\": " + JsonString(FamilyName(info.family)) +
            ", \"bits_per_pixel\": " + std::to_string(static_cast<int>(info.format)) +
            ", \"slug\": " + JsonString(api::DescribeEffect(number)->slug) +
            ", \"luma\": " + (EffectHasLuma(number) ? "true" : "false") + "}" + (number < kEffectCount ? ",\n" : "\n");
  }
  std::fputs((json + "]\n").c_str(), stdout);
}

}  // namespace

// One line per effect (number, bits per pixel, name and the unique name
// --effect takes, between tabs), or with --json an array of objects for
// tools.
int ListCommand(int argc, char** argv) {
  const Command& command = *FindCommand("list");
  CommandLine line;
  if (const std::optional<int> ended = ReadCommandLine(command, argc, argv, line)) return *ended;
  line.Switch("json").value_or(false) ? PrintJson() : PrintLines();
  return kExitOk;
}

}  // namespace orvanta::cli
