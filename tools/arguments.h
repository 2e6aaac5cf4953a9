#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvanta::cli {

// Exit codes of the renderer.
inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 2;   // unknown flag, bad number, unknown effect
inline constexpr int kExitInput = 3;   // an input picture cannot be read or decoded
inline constexpr int kExitOutput = 4;  // the output cannot be written

// A failure with the one-line message for stderr and the exit code.
struct Failure {
  int exit_code;
  std::string message;
};

// How a command ends: kExitOk without a failure; the usage on standard
// output and kExitOk when help was asked for (a Failure with kExitOk);
// otherwise the failure's exit code, after "orvanta-cli COMMAND: message" on
// standard error and, when the command line was at fault, the command's
// usage.
int ExitCode(const char* command, const std::optional<Failure>& failure, const char* usage);

// A whole command: reads its options from the command line, runs it if they
// are sound, and ends as ExitCode says.
template <typename Options, typename Read, typename Run>
int RunCommand(const char* command, const char* usage, int argc, char** argv, Read read, Run run) {
  Options options;
  std::optional<Failure> failure = read(argc, argv, options);
  if (!failure) failure = run(options);
  return ExitCode(command, failure, usage);
}

// "--name value" (or "--name=value") pairs after the command word. Every
// flag takes a value. -h or --help gives a Failure with kExitOk: the
// command's usage is asked for.
class Flags {
 public:
  // Parses argv[first..]; refuses flags not in `known` and flags given twice.
  static std::optional<Failure> Parse(int argc, char** argv, int first, const std::vector<std::string>& known,
                                      Flags& out);

  bool Has(const std::string& name) const { return values_.count(name) != 0; }
  const std::string* Find(const std::string& name) const;

 private:
  std::map<std::string, std::string> values_;
};

// A whole decimal number in 32 bits: optional sign, digits only.
std::optional<int64_t> ParseInteger(const std::string& text, int64_t minimum, int64_t maximum);
// WxH with each side a whole number from 1 to max_side.
std::optional<std::pair<int32_t, int32_t>> ParseSize(const std::string& text, int64_t max_side);
// Six hexadecimal digits RRGGBB, returned as 0x00BBGGRR.
std::optional<uint32_t> ParseColour(const std::string& text);

}  // namespace orvanta::cli
