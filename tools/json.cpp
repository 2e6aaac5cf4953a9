// SPDX-License-Identifier: MIT
#include "tools/json.h"

#include <cstdio>

namespace orvanta::cli {

// Builds a quoted JSON string one byte at a time, escaping quotes, backslashes and control
// characters; bytes from 0x80 up pass through unchanged, so UTF-8 text stays as it is.
std::string JsonString(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    switch (c) {
      case '"': quoted += "\\\""; break;
      case '\\': quoted += "\\\\"; break;
      case '\n': quoted += "\\n"; break;
      case '\t': quoted += "\\t"; break;
      default:
        // Without the cast, bytes from 0x80 up would count as negative where char is signed and be
        // escaped wrongly.
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
          quoted += escaped;
        } else {
          quoted += c;
        }
    }
  }
  return quoted + "\"";
}

}  // namespace orvanta::cli
