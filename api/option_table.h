// SPDX-License-Identifier: MIT
#pragma once

// The rows behind orvanta/options.hpp: each option's description and, for
// the options of Options, how its value is read from and written to the
// field. Nothing here knows the layout of the C struct: the C interface
// converts orvanta_options to Options and back.

#include <span>
#include <string_view>

#include "orvanta/options.hpp"
#include "orvanta/transition.hpp"

namespace orvanta::api {

struct OptionField {
  // Both take the option's row; `set` is given values its row accepts.
  OptionValue (*get)(const OptionDescription& option, const Options& options) = nullptr;
  void (*set)(const OptionDescription& option, Options& options, const OptionValue& value) = nullptr;
};

struct OptionRow {
  OptionDescription description;
  OptionField field{};  // none for options outside Options
};

std::span<const OptionRow> OptionRows();

// The row of Options' field `name` (or its alias), or null.
const OptionRow* FindFieldRow(std::string_view name);

}  // namespace orvanta::api
