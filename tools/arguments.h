// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <utility>

namespace orvanta::cli {

// Exit codes of the renderer.
inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 2;   // unknown flag, bad number, unknown effect
inline constexpr int kExitInput = 3;   // an input picture cannot be read or decoded
inline constexpr int kExitOutput = 4;  // the output cannot be written, or an effect failed in a frame

// A failure with the one-line message for stderr and the exit code.
struct Failure {
  int exit_code;
  std::string message;
};

// Runs `run`. Running out of memory anywhere in it is a failure of the
// output `out` with one line ("OUT: not enough memory for WHAT"), never an
// abort, and what the run had begun to write goes as its stack unwinds.
template <typename Run>
std::optional<Failure> WithinMemory(const std::string& out, const char* what, Run run) {
  try {
    return run();
  } catch (const std::bad_alloc&) {
    return Failure{kExitOutput, out + ": not enough memory for " + what};
  }
}

// A whole decimal number in 32 bits: optional sign, digits only.
std::optional<int64_t> ParseInteger(const std::string& text, int64_t minimum, int64_t maximum);
// WxH with each side a whole number from 1 to max_side.
std::optional<std::pair<int32_t, int32_t>> ParseSize(const std::string& text, int64_t max_side);

}  // namespace orvanta::cli
