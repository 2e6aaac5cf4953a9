// SPDX-License-Identifier: MIT
#include "option_text.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <limits>

#include "orvanta/effects.hpp"

namespace orvanta::web {
namespace {

using api::Easing;

template <typename Integer>
std::optional<Integer> WholeNumber(std::string_view text, int base = 10) {
  Integer value{};
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, base);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

std::optional<std::string> Refusal(std::string_view name, std::string_view expected, std::string_view text) {
  return std::string(name) + " must be " + std::string(expected) + ", not \"" + std::string(text) + "\"";
}

// A number goes to the library as it is, which says when it is out of range.
std::optional<std::string> SetEffect(int32_t& effect, std::string_view text) {
  if (const std::optional<int32_t> number = WholeNumber<int32_t>(text)) {
    effect = *number;
    return std::nullopt;
  }
  api::Result<int32_t> found = api::FindEffect(text);
  if (!found) return found.Failure().message;
  effect = *found;
  return std::nullopt;
}

template <typename Integer>
std::optional<std::string> SetWhole(Integer& field, std::string_view name, std::string_view text) {
  if (const std::optional<Integer> value = WholeNumber<Integer>(text)) {
    field = *value;
    return std::nullopt;
  }
  return Refusal(name,
                 "a whole number from " + std::to_string(std::numeric_limits<Integer>::min()) + " to " +
                     std::to_string(std::numeric_limits<Integer>::max()),
                 text);
}

std::optional<std::string> SetFlag(bool& field, std::string_view name, std::string_view text) {
  if (text != "true" && text != "false") return Refusal(name, "true or false", text);
  field = text == "true";
  return std::nullopt;
}

std::optional<std::string> SetEasing(Easing& easing, std::string_view text) {
  constexpr std::array<std::pair<std::string_view, Easing>, 4> kNames{{{"linear", Easing::Linear},
                                                                       {"ease-in", Easing::EaseIn},
                                                                       {"ease-out", Easing::EaseOut},
                                                                       {"ease-in-out", Easing::EaseInOut}}};
  for (const auto& [name, value] : kNames) {
    if (text == name) {
      easing = value;
      return std::nullopt;
    }
  }
  return Refusal("easing", "linear, ease-in, ease-out or ease-in-out", text);
}

// A colour is a number, 0xRRGGBB as JavaScript writes it (in decimal), or
// "#RRGGBB"; false leaves the picture uncleared.
std::optional<std::string> SetClear(api::Options& options, std::string_view text) {
  if (text == "false") {
    options.clear = false;
    return std::nullopt;
  }
  const std::optional<uint32_t> colour = text.starts_with('#') && text.size() == 7
                                             ? WholeNumber<uint32_t>(text.substr(1), 16)
                                             : WholeNumber<uint32_t>(text);
  if (!colour || *colour > 0xFFFFFF) return Refusal("clear", "a colour 0xRRGGBB, \"#RRGGBB\" or false", text);
  options.clear = true;
  options.clear_rgb = *colour;
  return std::nullopt;
}

template <typename Target>
struct Field {
  std::string_view name;
  std::optional<std::string> (*set)(Target& target, std::string_view text);
};

// The name of every option the package passes on, and where it goes.
constexpr std::array<Field<api::Options>, 8> kFrameFields{{
    {"effect", [](api::Options& o, std::string_view t) { return SetEffect(o.effect, t); }},
    {"frames", [](api::Options& o, std::string_view t) { return SetWhole(o.frames, "frames", t); }},
    {"step", [](api::Options& o, std::string_view t) { return SetWhole(o.step, "step", t); }},
    {"easing", [](api::Options& o, std::string_view t) { return SetEasing(o.easing, t); }},
    {"clear", &SetClear},
    {"seed", [](api::Options& o, std::string_view t) { return SetWhole(o.seed, "seed", t); }},
    {"handle", [](api::Options& o, std::string_view t) { return SetWhole(o.handle, "handle", t); }},
    {"alpha", [](api::Options& o, std::string_view t) { return SetFlag(o.alpha, "alpha", t); }},
}};

constexpr std::array<Field<LumaRequest>, 4> kLumaFields{{
    {"effect", [](LumaRequest& r, std::string_view t) { return SetEffect(r.effect, t); }},
    {"frames", [](LumaRequest& r, std::string_view t) { return SetWhole(r.options.frames, "frames", t); }},
    {"seed", [](LumaRequest& r, std::string_view t) { return SetWhole(r.options.seed, "seed", t); }},
    {"handle", [](LumaRequest& r, std::string_view t) { return SetWhole(r.options.handle, "handle", t); }},
}};

template <typename Target, std::size_t Count>
std::optional<std::string> Apply(std::string_view text, const std::array<Field<Target>, Count>& fields,
                                 Target& target) {
  while (!text.empty()) {
    const std::size_t line_end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, line_end);
    text.remove_prefix(std::min(line_end + 1, text.size()));
    const std::size_t equals = line.find('=');
    const std::string_view name = line.substr(0, equals);
    const std::string_view value = equals == std::string_view::npos ? std::string_view() : line.substr(equals + 1);
    const Field<Target>* field = nullptr;
    for (const Field<Target>& candidate : fields) {
      if (candidate.name == name) field = &candidate;
    }
    if (field == nullptr) return "unknown option \"" + std::string(name) + "\"";
    if (std::optional<std::string> failure = field->set(target, value)) return failure;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ApplyFrameOptions(std::string_view text, api::Options& options) {
  return Apply(text, kFrameFields, options);
}

std::optional<std::string> ApplyLumaOptions(std::string_view text, LumaRequest& request) {
  return Apply(text, kLumaFields, request);
}

}  // namespace orvanta::web
