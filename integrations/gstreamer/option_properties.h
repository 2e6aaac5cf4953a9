// SPDX-License-Identifier: MIT
#pragma once

// The element's properties, one for every option of the table that
// GStreamer takes (and one more for an option's earlier name): their
// GParamSpecs come from the rows, and their values live in GValues that the
// element turns into the library's options when it draws.

#include <span>
#include <string>
#include <vector>

#include <gst/gst.h>

#include "orvanta/options.hpp"

namespace orvanta::gst {

struct OptionProperty {
  const api::OptionDescription* option;
  std::string name;  // the option's name (or alias) with dashes
  // The entry of the option's own property, which holds the value: this
  // one's, or for an earlier name the one before it.
  std::size_t own;
  GParamSpec* param;
};

// The properties of `rows` that GStreamer takes, property id i + 1 for
// entry i, each option's own property before its alias.
std::vector<OptionProperty> MakeOptionProperties(std::span<const api::OptionDescription> rows = api::ListOptions());

// The effects as an enumeration: value N is effect N, its nick the slug.
GType EffectEnumType();

// The value a property's GValue holds, as the option's value.
api::OptionValue OptionValueOf(const api::OptionDescription& option, const GValue& value);

}  // namespace orvanta::gst
