// SPDX-License-Identifier: MIT
#pragma once

// The transition's metadata, made from the option table when the module is
// built: the template's lines, then one parameter per option MLT takes,
// with its type, range or values (all 176 slugs for the effect), default
// and description, as editors build their panels from it.

#include <span>
#include <string>

#include "orvanta/options.hpp"

namespace orvanta::mlt {

std::string Metadata(const std::string& header, std::span<const api::OptionDescription> rows = api::ListOptions());

}  // namespace orvanta::mlt
