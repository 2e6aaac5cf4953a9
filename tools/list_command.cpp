#include <cstdio>
#include <optional>

#include "engine/catalogue.h"
#include "tools/arguments.h"
#include "tools/commands.h"

namespace orvanta::cli {

// One line per effect: number, tab, bits per pixel, tab, name.
int ListCommand(int argc, char** argv) {
  if (argc > 2) {
    std::fprintf(stderr, "orvanta-cli list: unexpected argument: %s\n", argv[2]);
    return kExitUsage;
  }
  for (int number = 1; number <= kEffectCount; ++number) {
    const std::optional<EffectInfo> info = LookupEffect(number);
    std::printf("%d\t%d\t%.*s\n", number, static_cast<int>(info->format), static_cast<int>(info->name.size()),
                info->name.data());
  }
  return kExitOk;
}

}  // namespace orvanta::cli
