/*
 * Turns command-line text into checked values, and failures into exit codes. Flags::Parse gathers
 * the flags as plain strings; a command then fetches each with Find and converts it with
 * ParseInteger, ParseSize or ParseColour, which return nothing for bad text rather than adjusting
 * it. ExitCode comes last and does the printing.
 */
#include "tools/arguments.h"

#include <charconv>
#include <cstdio>

namespace orvanta::cli {

std::optional<Failure> Flags::Parse(int argc, char** argv, int first, const std::vector<std::string>& known,
                                    Flags& out) {
  for (int i = first; i < argc;) {
    std::string flag = argv[i++];
    // Tested before the known names, so help needs no entry in that list. An earlier bad flag is
    // still reported first, and a -h right after a flag without '=' is taken as that flag's value.
    if (flag == "-h" || flag == "--help") return Failure{kExitOk, "help"};
    // --name=value as well as --name value.
    std::optional<std::string> value;
    // The first '=' splits, so a value may hold more of them: --json=a=b gives the value a=b.
    if (const std::size_t equals = flag.find('='); flag.rfind("--", 0) == 0 && equals != std::string::npos) {
      value = flag.substr(equals + 1);
      flag.resize(equals);
    }
    bool is_known = false;
    for (const std::string& name : known) is_known = is_known || flag == "--" + name;
    if (!is_known) return Failure{kExitUsage, "unknown flag: " + flag};
    if (!value) {
      if (i >= argc) return Failure{kExitUsage, flag + " needs a value"};
      value = argv[i++];
    }
    const std::string name = flag.substr(2);
    if (out.Has(name)) return Failure{kExitUsage, flag + " is given twice"};
    out.values_[name] = *value;
  }
  return std::nullopt;
}

// The pointer leads into the map, so it is good only while this Flags object lives.
const std::string* Flags::Find(const std::string& name) const {
  const auto found = values_.find(name);
  return found == values_.end() ? nullptr : &found->second;
}

std::optional<int64_t> ParseInteger(const std::string& text, int64_t minimum, int64_t maximum) {
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  // from_chars takes a minus sign but no plus, so a plus is stepped over here.
  if (begin != end && *begin == '+') ++begin;
  int64_t value = 0;
  const auto [stop, error] = std::from_chars(begin, end, value);
  // An overflow shows up in error, and trailing text as stop short of end: 12px stops at the p.
  if (begin == end || error != std::errc() || stop != end || value < minimum || value > maximum) return std::nullopt;
  return value;
}

std::optional<std::pair<int32_t, int32_t>> ParseSize(const std::string& text, int64_t max_side) {
  const std::size_t x = text.find('x');
  if (x == std::string::npos) return std::nullopt;
  const auto width = ParseInteger(text.substr(0, x), 1, max_side);
  // A second x fails here: 64x48x2 leaves 48x2 for the height.
  const auto height = ParseInteger(text.substr(x + 1), 1, max_side);
  if (!width || !height) return std::nullopt;
  return std::make_pair(static_cast<int32_t>(*width), static_cast<int32_t>(*height));
}

std::optional<uint32_t> ParseColour(const std::string& text) {
  if (text.size() != 6) return std::nullopt;
  uint32_t rgb = 0;
  const auto [stop, error] = std::from_chars(text.data(), text.data() + 6, rgb, 16);
  if (error != std::errc() || stop != text.data() + 6) return std::nullopt;
  // FF8000 splits into red FF, green 80 and blue 00, and is put together again as 0x000080FF.
  const uint32_t red = rgb >> 16, green = (rgb >> 8) & 0xFF, blue = rgb & 0xFF;
  return red | green << 8 | blue << 16;
}

int ExitCode(const char* command, const std::optional<Failure>& failure, const char* usage) {
  if (!failure) return kExitOk;
  if (failure->exit_code == kExitOk) {
    std::printf("%s\n", usage);
    return kExitOk;
  }
  std::fprintf(stderr, "orvanta-cli %s: %s\n", command, failure->message.c_str());
  if (failure->exit_code == kExitUsage) std::fprintf(stderr, "%s\n", usage);
  return failure->exit_code;
}

}  // namespace orvanta::cli
