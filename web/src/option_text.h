// SPDX-License-Identifier: MIT
#pragma once

// The options the package's JavaScript hands over as text: one
// "name=value" line per option, values written as a command line writes
// them ("84" or "elliptic-reveal-out-from-centre", "ease-in", "true").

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
