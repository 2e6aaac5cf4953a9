// SPDX-License-Identifier: MIT
#pragma once

// The options the package's JavaScript hands over as text: one line per
// option, "Tname=value", where T says what the value was in JavaScript: s a
// string, n a number, b a boolean. Strings are read as the command line
// reads the option ("elliptic-reveal-out-from-centre", "ease-in",
// "102030"); numbers and booleans are taken as values (a colour as
// 0xRRGGBB). Every option is looked up in the library's table of options,
// so that one the library adds needs nothing here.

#include <optional>
#include <string>
#include <string_view>

#include "orvanta/luma.hpp"
#include "orvanta/transition.hpp"

namespace orvanta::web {

// Sets the options the text names over `options`; the first option that is
// unknown or has a value it cannot take is the failure's message.
std::optional<std::string> ApplyFrameOptions(std::string_view text, api::Options& options);

// The same for a luma wipe, whose effect is among its options.
struct LumaRequest {
  int32_t effect = 1;
  api::LumaOptions options;
};
std::optional<std::string> ApplyLumaOptions(std::string_view text, LumaRequest& request);

}  // namespace orvanta::web
