// SPDX-License-Identifier: MIT
#include "option_properties.h"

#include <cctype>
#include <cmath>
#include <map>
#include <mutex>

#include "orvanta/effects.hpp"

namespace orvanta::gst {
namespace {

using api::OptionDescription;
using api::OptionType;

// gst-inspect shows the blurb as the property's manual: the summary as a
// sentence, then the details.
std::string Blurb(const OptionDescription& option, bool alias) {
  if (alias) return "The earlier name of " + api::DashedName(option.name) + ", kept until 1.0";
  std::string blurb(option.summary);
  // The cast to unsigned char is needed because toupper is undefined for negative char values.
  if (!blurb.empty()) blurb[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(blurb[0])));
  if (option.type == OptionType::Seconds) blurb += ", in nanoseconds";
  if (!option.details.empty()) blurb += ". " + std::string(option.details);
  return blurb;
}

// "easing" as GStreamer names its type: GstOrvantaTransitionEasing.
std::string EnumTypeName(std::string_view name) {
  // Each underscore is dropped and capitalises the letter after it: pattern_seed would become
  // GstOrvantaTransitionPatternSeed.
  std::string type = "GstOrvantaTransition";
  bool capital = true;
  for (const char c : name) {
    if (c == '_') {
      capital = true;
      continue;
    }
    type += capital ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    capital = false;
  }
  return type;
}

// A choice's values in option order, registered once for the program.
GType ChoiceEnumType(const OptionDescription& option) {
  static std::mutex lock;
  static std::map<std::string, GType> types;
  // Held from the lookup to the emplace, so two threads cannot both miss the name and register it
  // twice, which GLib refuses.
  const std::lock_guard guard(lock);
  const std::string name = EnumTypeName(option.name);
  if (const auto found = types.find(name); found != types.end()) return found->second;
  // The extra entry stays all zero and ends the list for GLib. The array is never freed, because
  // the registered type goes on using it.
  auto* values = new GEnumValue[option.choices.size() + 1]();
  for (std::size_t i = 0; i < option.choices.size(); ++i) {
    // The value is the choice's index, which SpecFor uses for the default and OptionValueOf uses
    // to find the text again.
    values[i] = {static_cast<gint>(i), option.choices[i], option.choices[i]};
  }
  const GType type = g_enum_register_static(g_intern_string(name.c_str()), values);
  gst_type_mark_as_plugin_api(type, static_cast<GstPluginAPIFlags>(0));
  types.emplace(name, type);
  return type;
}

// Turns the table's seconds into GStreamer's unit, rounding to the nearest: 1.5 becomes
// 1500000000. OptionValueOf divides by the same 1e9 on the way back.
guint64 Nanoseconds(double seconds) {
  const double nanoseconds = seconds * 1e9;
  // Infinity has no integer form, so an option without an upper bound gets the largest guint64.
  if (std::isinf(nanoseconds) || nanoseconds >= 18446744073709551615.0) return G_MAXUINT64;
  return static_cast<guint64>(std::llround(nanoseconds));
}

// Reads the row's default text with the library's own option parser. The result is dereferenced
// unchecked, so every row's default must parse.
api::OptionValue DefaultOf(const OptionDescription& option) {
  return *api::ParseOptionValue(option, option.default_value, option.name);
}

// Builds the GParamSpec for one row. An alias differs from the option's own property only in name,
// nick and blurb; type, range and default are the same. The type chosen here also decides which
// branch of OptionValueOf reads the value back, so a new kind of spec needs a matching case there.
GParamSpec* SpecFor(const OptionDescription& option, const std::string& name, bool alias) {
  const std::string nick = api::OptionTitle(alias ? option.alias : option.name);
  const std::string blurb = Blurb(option, alias);
  // No static-string flag is set, so GObject copies name, nick and blurb, and the local strings
  // may end with this call.
  auto flags = static_cast<GParamFlags>(G_PARAM_READWRITE | GST_PARAM_MUTABLE_PLAYING);
  if (option.controllable) flags = static_cast<GParamFlags>(flags | GST_PARAM_CONTROLLABLE);
  const char* n = name.c_str();
  const char* k = nick.c_str();
  const char* b = blurb.c_str();
  // The std::get calls below throw when the parsed value is not of the kind that the option's type
  // implies.
  const api::OptionValue fallback = DefaultOf(option);
  switch (option.type) {
    case OptionType::Effect:
      return g_param_spec_enum(n, k, b, EffectEnumType(), static_cast<gint>(std::get<int64_t>(fallback)), flags);
    case OptionType::Choice: {
      const std::string& chosen = std::get<std::string>(fallback);
      gint index = 0;
      for (std::size_t i = 0; i < option.choices.size(); ++i) {
        if (chosen == option.choices[i]) index = static_cast<gint>(i);
      }
      return g_param_spec_enum(n, k, b, ChoiceEnumType(option), index, flags);
    }
    case OptionType::Integer: {
      const auto minimum = static_cast<gint64>(option.minimum), maximum = static_cast<gint64>(option.maximum);
      const gint64 value = std::get<int64_t>(fallback);
      // The first type that holds the whole range wins: 1 to 176 becomes uint, -1 to 10 becomes
      // int, and a range that fits neither becomes int64.
      if (minimum >= 0 && maximum <= G_MAXUINT) {
        return g_param_spec_uint(n, k, b, static_cast<guint>(minimum), static_cast<guint>(maximum),
                                 static_cast<guint>(value), flags);
      }
      if (minimum >= G_MININT && maximum <= G_MAXINT) {
        return g_param_spec_int(n, k, b, static_cast<gint>(minimum), static_cast<gint>(maximum),
                                static_cast<gint>(value), flags);
      }
      return g_param_spec_int64(n, k, b, minimum, maximum, value, flags);
    }
    case OptionType::Number:
      return g_param_spec_double(n, k, b, option.minimum, option.maximum, std::get<double>(fallback), flags);
    case OptionType::Seconds:
      // Nanoseconds, as every time in GStreamer.
      return g_param_spec_uint64(n, k, b, Nanoseconds(option.minimum), Nanoseconds(option.maximum),
                                 Nanoseconds(std::get<double>(fallback)), flags);
    case OptionType::Switch: return g_param_spec_boolean(n, k, b, std::get<bool>(fallback), flags);
    default:
      // An empty default becomes a null string, which OptionValueOf reports as no value.
      return g_param_spec_string(n, k, b, option.default_value.empty() ? nullptr : option.default_value.data(), flags);
  }
}

}  // namespace

GType EffectEnumType() {
  static gsize type = 0;
  // One thread registers the type while others wait here; afterwards the stored non-zero id is
  // returned directly.
  if (g_once_init_enter(&type)) {
    const std::vector<api::EffectDescription> effects = api::ListEffects();
    auto* values = new GEnumValue[effects.size() + 1]();
    // The catalogue's texts are constants of the library, NUL-terminated.
    for (std::size_t i = 0; i < effects.size(); ++i) {
      // The effect's number is the enum value itself, so OptionValueOf can hand it back without a
      // lookup.
      values[i] = {effects[i].number, effects[i].name.data(), effects[i].slug.data()};
    }
    const GType registered = g_enum_register_static("GstOrvantaTransitionEffect", values);
    gst_type_mark_as_plugin_api(registered, static_cast<GstPluginAPIFlags>(0));
    g_once_init_leave(&type, registered);
  }
  return type;
}

// Entries keep pointers into rows, so the table must outlive them. Their order fixes the property
// ids.
std::vector<OptionProperty> MakeOptionProperties(std::span<const OptionDescription> rows) {
  std::vector<OptionProperty> properties;
  for (const OptionDescription& option : rows) {
    if (!option.TakenBy(api::Interface::GStreamer)) continue;
    const std::string name = api::DashedName(option.name);
    // Taken before the push, so it is the index of the option's own entry. With six entries
    // present, the option gets index 6 and its alias index 7, and both have own 6.
    const std::size_t own = properties.size();
    properties.push_back({&option, name, own, SpecFor(option, name, false)});
    if (!option.alias.empty()) {
      const std::string alias = api::DashedName(option.alias);
      properties.push_back({&option, alias, own, SpecFor(option, alias, true)});
    }
  }
  return properties;
}

api::OptionValue OptionValueOf(const OptionDescription& option, const GValue& value) {
  // Enum types get their ids at run time and cannot be case labels, so they are tested before the
  // switch.
  if (G_VALUE_HOLDS_ENUM(&value)) {
    const gint chosen = g_value_get_enum(&value);
    if (option.type == OptionType::Choice) return std::string(option.choices[static_cast<std::size_t>(chosen)]);
    // Of the specs made here, only the effect's gets this far, and its enum value is the effect
    // number.
    return int64_t{chosen};
  }
  switch (G_VALUE_TYPE(&value)) {
    case G_TYPE_UINT: return int64_t{g_value_get_uint(&value)};
    case G_TYPE_INT: return int64_t{g_value_get_int(&value)};
    case G_TYPE_INT64: return int64_t{g_value_get_int64(&value)};
    case G_TYPE_UINT64: return static_cast<double>(g_value_get_uint64(&value)) / 1e9;
    case G_TYPE_DOUBLE: return g_value_get_double(&value);
    case G_TYPE_BOOLEAN: return g_value_get_boolean(&value) != FALSE;
    default: {
      const gchar* text = g_value_get_string(&value);
      // An unset string becomes monostate, which keeps it distinct from an empty text.
      if (text == nullptr) return std::monostate{};
      return std::string(text);
    }
  }
}

}  // namespace orvanta::gst
