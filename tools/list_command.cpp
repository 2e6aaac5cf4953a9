/*
 * Prints the effect catalogue to stdout, either as tab-separated lines or as a JSON array.
 * ListCommand settles the arguments before anything is printed, then both printers walk the
 * numbers from 1 to kEffectCount and join the engine's entry with the slug from the public API.
 * They dereference both lookups unchecked, so every number in that range must be known to both.
 */
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "engine/catalogue.h"
#include "engine/luma.h"
#include "orvanta/effects.hpp"
#include "tools/arguments.h"
#include "tools/commands.h"
#include "tools/json.h"

namespace orvanta::cli {
namespace {

void PrintLines() {
  for (int number = 1; number <= kEffectCount; ++number) {
    const EffectInfo info = *LookupEffect(number);
    const std::string_view slug = api::DescribeEffect(number)->slug;
    // A string_view need not end in a null byte, so each text is printed with an explicit length,
    // which printf takes as an int.
    std::printf("%d\t%d\t%.*s\t%.*s\n", number, static_cast<int>(info.format), static_cast<int>(info.name.size()),
                info.name.data(), static_cast<int>(slug.size()), slug.data());
  }
}

void PrintJson() {
  std::string json = "[\n";
  for (int number = 1; number <= kEffectCount; ++number) {
    const EffectInfo info = *LookupEffect(number);
    // An effect without a proc is still listed, with available set to false. The last object gets
    // no comma, since JSON forbids a trailing one.
    json += "  {\"number\": " + std::to_string(number) + ", \"name\": " + JsonString(info.name) +
            ", \"family\": " + JsonString(FamilyName(info.family)) +
            ", \"bits_per_pixel\": " + std::to_string(static_cast<int>(info.format)) +
            ", \"available\": " + (info.proc != nullptr ? "true" : "false") +
            ", \"slug\": " + JsonString(api::DescribeEffect(number)->slug) +
            ", \"luma\": " + (EffectHasLuma(number) ? "true" : "false") + "}" + (number < kEffectCount ? ",\n" : "\n");
  }
  std::fputs((json + "]\n").c_str(), stdout);
}

}  // namespace

// One line per effect (number, bits per pixel, name and the unique name
// --effect takes, between tabs), or with
// --json an array of objects for tools.
int ListCommand(int argc, char** argv) {
  if (argc == 3 && (std::strcmp(argv[2], "-h") == 0 || std::strcmp(argv[2], "--help") == 0)) {
    std::puts("usage: orvanta-cli list [--json]");
    return kExitOk;
  }
  // Only an exact --json as the sole argument selects JSON; with no argument at all the plain
  // lines are printed.
  const bool json = argc == 3 && std::strcmp(argv[2], "--json") == 0;
  if (argc > 2 && !json) {
    std::fprintf(stderr, "orvanta-cli list: unexpected argument: %s\nusage: orvanta-cli list [--json]\n", argv[2]);
    return kExitUsage;
  }
  json ? PrintJson() : PrintLines();
  return kExitOk;
}

}  // namespace orvanta::cli
