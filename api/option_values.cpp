// SPDX-License-Identifier: MIT
// Options' values as text and back, checked against their rows.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>

#include "api/option_table.h"
#include "engine/easing.h"
#include "engine/effect_slugs.h"
#include "orvanta/effects.hpp"
#include "orvanta/options.hpp"

namespace orvanta::api {
namespace {

// Whole numbers as digits, others as the shortest decimal that reads back.
std::string NumberText(double value) {
  // Taken first because the digit loop below would print an infinity as "inf".
  if (std::isinf(value)) return value > 0 ? "infinity" : "-infinity";
  // Under 2^53 in size a double holds whole numbers exactly, so the cast neither overflows nor
  // loses a digit. Larger ones go to the loop, as does NaN, which equals nothing, itself included.
  if (value == std::trunc(value) && std::fabs(value) < 9007199254740992.0) {
    return std::to_string(static_cast<int64_t>(value));
  }
  char text[32];
  // Tries ever more significant digits until strtod returns the same double: 29.97 fails as
  // "3e+01", "30" and "30", then stops at four digits. Seventeen digits are enough for any finite
  // double, so the loop needs no failure case.
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(text, sizeof text, "%.*g", precision, value);
    if (std::strtod(text, nullptr) == value) break;
  }
  return text;
}

// "a, b, c or d".
std::string Alternatives(std::span<const char* const> words) {
  std::string text;
  for (std::size_t i = 0; i < words.size(); ++i) {
    // The separator goes before each word but the first, and the last word gets " or ". A single
    // word therefore stands alone, and an empty list gives an empty text.
    if (i > 0) text += i + 1 == words.size() ? " or " : ", ";
    text += words[i];
  }
  return text;
}

// An infinite maximum means no upper limit, and is worded so instead of printing "to infinity".
std::string Range(const OptionDescription& option) {
  if (std::isinf(option.maximum)) return "of at least " + NumberText(option.minimum);
  return "from " + NumberText(option.minimum) + " to " + NumberText(option.maximum);
}

// Both ends belong to the range. NaN fails both comparisons and so is out of every range.
bool InRange(const OptionDescription& option, double value) {
  return value >= option.minimum && value <= option.maximum;
}

std::optional<int64_t> WholeNumber(std::string_view text) {
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  // from_chars takes a leading minus but no plus, so a plus is stepped over here. A lone "+"
  // leaves nothing to read and is refused below.
  if (begin != end && *begin == '+') ++begin;
  int64_t value = 0;
  const auto [stop, error] = std::from_chars(begin, end, value);
  // The whole text must be used up: "12x" stops at the x and is refused, as is a number too large
  // for int64_t, which sets error.
  if (begin == end || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

std::optional<double> Decimal(std::string_view text) {
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  if (begin != end && *begin == '+') ++begin;
  double value = 0;
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000
  // libc++ before 17 (the WebAssembly build's) reads no floating point with
  // from_chars: the fixed form is checked here and read by strtod, which
  // reads that form alike in the C locale, the only one there.
  const char* digits = begin != end && *begin == '-' ? begin + 1 : begin;
  // Without a point, find returns end, so the whole text counts as digits before the point.
  const char* point = std::find(digits, end, '.');
  const auto all_digits = [](const char* from, const char* to) {
    return std::all_of(from, to, [](char c) { return c >= '0' && c <= '9'; });
  };
  // At least one digit is needed on either side of the point: ".5" and "5." pass, "." does not.
  // Demanding digits everywhere else keeps out what strtod would also read, such as exponents,
  // hexadecimal, "inf" and leading spaces.
  if (digits == end || (point - digits == 0 && end - point <= 1) || !all_digits(digits, point) ||
      !all_digits(point == end ? end : point + 1, end)) {
    return std::nullopt;
  }
  // The copy supplies the terminating null that strtod needs and a string_view does not promise.
  value = std::strtod(std::string(begin, end).c_str(), nullptr);
  // These stand in for from_chars' results, so that the check after the #endif serves both
  // branches.
  const char* stop = end;
  const std::errc error{};
#else
  // The fixed format takes no exponent: "1e3" stops at the e and fails the test for a fully read
  // text.
  const auto [stop, error] = std::from_chars(begin, end, value, std::chars_format::fixed);
#endif
  // from_chars also reads "inf" and "nan", and strtod gives infinity for too many digits; isfinite
  // refuses them all. This matters for options with an infinite maximum, whose range would let
  // infinity through.
  if (begin == end || error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

// The words are compared exactly, so "ON" gives no value.
std::optional<bool> SwitchState(std::string_view text) {
  for (const std::string_view on : {"1", "true", "yes", "on"}) {
    if (text == on) return true;
  }
  for (const std::string_view off : {"0", "false", "no", "off"}) {
    if (text == off) return false;
  }
  return std::nullopt;
}

// Exactly six digits of either case, with no "#" or "0x" before them, which keeps the result from
// 0 to 0xFFFFFF. "ff8000" gives 16744448; "0x12ab" stops at the x and is refused.
std::optional<int64_t> ColourValue(std::string_view text) {
  if (text.size() != 6) return std::nullopt;
  uint32_t rgb = 0;
  const auto [stop, error] = std::from_chars(text.data(), text.data() + 6, rgb, 16);
  if (error != std::errc() || stop != text.data() + 6) return std::nullopt;
  return rgb;
}

// The value a text gives, when it is one the option takes.
std::optional<OptionValue> ValueOfText(const OptionDescription& option, std::string_view text) {
  // An option without a default is left without a value by "none", where
  // no real value could be spelt so.
  if (text == "none" && option.default_value.empty() && option.type != OptionType::Text &&
      option.type != OptionType::Path) {
    return OptionValue{};
  }
  switch (option.type) {
    case OptionType::Integer:
      if (const std::optional<int64_t> value = WholeNumber(text); value && InRange(option, static_cast<double>(*value)))
        return OptionValue{*value};
      return std::nullopt;
    case OptionType::Number:
    case OptionType::Seconds:
      if (const std::optional<double> value = Decimal(text); value && InRange(option, *value))
        return OptionValue{*value};
      return std::nullopt;
    case OptionType::Switch:
      if (const std::optional<bool> value = SwitchState(text)) return OptionValue{*value};
      return std::nullopt;
    case OptionType::Choice:
      for (const char* choice : option.choices) {
        if (text == choice) return OptionValue{std::string(text)};
      }
      return std::nullopt;
    case OptionType::Effect:
      // The number is widened because OptionText and CheckOptionValue look for whole numbers as
      // int64_t.
      if (const std::optional<int32_t> number = EffectFromText(text)) return OptionValue{int64_t{*number}};
      return std::nullopt;
    case OptionType::Colour:
      if (const std::optional<int64_t> rgb = ColourValue(text)) return OptionValue{*rgb};
      return std::nullopt;
    case OptionType::Path:
      if (text.empty()) return std::nullopt;
      return OptionValue{std::string(text)};
    case OptionType::Easing:
      // The curve is written out again by EasingText, so the value holds that spelling and not the
      // one typed.
      if (const std::optional<EasingCurve> curve = EasingFromText(text)) return OptionValue{EasingText(*curve)};
      return std::nullopt;
    case OptionType::EffectList:
    case OptionType::Size:
    case OptionType::Rate:
    case OptionType::Text: return OptionValue{std::string(text)};
  }
  // Every case above returns, so this is reached just by a type that has no case.
  return std::nullopt;
}

// Builds one sentence, for example "length must be seconds from 0 to 60, not 90". An empty text is
// shown as a pair of quotes, so that the sentence does not break off after "not". The name is the
// caller's spelling, which need not be the row's.
Outcome Refusal(const OptionDescription& option, std::string_view shown_as, const std::string& given) {
  return {Status::InvalidArgument,
          std::string(shown_as) + " must be " + AllowedValues(option) + ", not " + (given.empty() ? "\"\"" : given)};
}

}  // namespace

std::string DashedName(std::string_view name) {
  std::string dashed(name);
  std::replace(dashed.begin(), dashed.end(), '_', '-');
  return dashed;
}

std::string OptionTitle(std::string_view name) {
  std::string title(name);
  std::replace(title.begin(), title.end(), '_', ' ');
  // toupper is undefined for negative values other than EOF, which a plain char can hold, hence
  // the cast to unsigned char.
  if (!title.empty()) title[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(title[0])));
  return title;
}

// Each text has to read on from "must be", since Refusal puts it there.
std::string AllowedValues(const OptionDescription& option) {
  switch (option.type) {
    case OptionType::Integer: return "a whole number " + Range(option);
    case OptionType::Number: return "a number " + Range(option);
    case OptionType::Seconds: return "seconds " + Range(option);
    case OptionType::Switch: return "1 or 0";
    case OptionType::Choice: return Alternatives(option.choices);
    case OptionType::Effect:
      return "an effect's number from 1 to " + std::to_string(EffectCount()) +
             " or its slug (orvanta-cli list names them)";
    case OptionType::EffectList: {
      std::string text = "effects as orvanta-cli list names them, such as 84,119,160-167 or fade,dissolve";
      // Each choice can stand alone or before a list: a choice "any" adds ", or any, or any:LIST".
      for (const char* word : option.choices) text += std::string(", or ") + word + ", or " + word + ":LIST";
      return text;
    }
    case OptionType::Colour: return "six hexadecimal digits RRGGBB";
    // For a size, the row's maximum limits each side.
    case OptionType::Size: return "WxH with each side from 1 to " + NumberText(option.maximum);
    case OptionType::Rate: return "a rate such as 25, 29.97 or 30000/1001";
    case OptionType::Text: return "a text";
    case OptionType::Path: return "a file name";
    case OptionType::Easing: {
      std::string text;
      for (const char* preset : option.choices) text += std::string(preset) + ", ";
      // Cuts the ", " left after the last preset: "a, b, " becomes "a, b or cubic-bezier(...)".
      return text.substr(0, text.size() - 2) + " or cubic-bezier(x1, y1, x2, y2) with each number from 0 to 1";
    }
  }
  return "";
}

Result<OptionValue> ParseOptionValue(const OptionDescription& option, std::string_view text,
                                     std::string_view shown_as) {
  if (std::optional<OptionValue> value = ValueOfText(option, text)) return *value;
  return Refusal(option, shown_as, std::string(text));
}

// The kind of value held decides the spelling; the option's type matters just for whole numbers,
// which may be colours or effects. CheckOptionValue calls this before its checks, so it must cope
// with values the option does not take.
std::string OptionText(const OptionDescription& option, const OptionValue& value) {
  if (std::holds_alternative<std::monostate>(value)) return "none";
  if (const bool* on = std::get_if<bool>(&value)) return *on ? "1" : "0";
  if (const double* number = std::get_if<double>(&value)) return NumberText(*number);
  if (const std::string* text = std::get_if<std::string>(&value)) return *text;
  const int64_t whole = std::get<int64_t>(value);
  if (option.type == OptionType::Colour) {
    char rgb[16];
    // Zeros pad the text to the six digits ColourValue demands: 255 becomes "0000ff".
    std::snprintf(rgb, sizeof rgb, "%06llx", static_cast<unsigned long long>(whole));
    return rgb;
  }
  // A number outside the list skips the slug lookup and the narrowing cast and is printed as
  // digits, so a refusal can still show it.
  if (option.type == OptionType::Effect && whole >= 1 && whole <= EffectCount()) {
    return std::string(EffectSlug(static_cast<int32_t>(whole)));
  }
  return std::to_string(whole);
}

Outcome CheckOptionValue(const OptionDescription& option, const OptionValue& value, std::string_view shown_as) {
  const std::string given = OptionText(option, value);
  // Each type takes the values its text gives; decimals take whole numbers
  // too.
  bool fits = false;
  if (std::holds_alternative<std::monostate>(value)) {
    // Having no value is allowed just where there is no default to fall back on.
    fits = option.default_value.empty();
  } else if (const int64_t* whole = std::get_if<int64_t>(&value)) {
    switch (option.type) {
      case OptionType::Integer:
      case OptionType::Number:
      case OptionType::Seconds: fits = InRange(option, static_cast<double>(*whole)); break;
      case OptionType::Effect: fits = *whole >= 1 && *whole <= EffectCount(); break;
      case OptionType::Colour: fits = *whole >= 0 && *whole <= 0xFFFFFF; break;
      // A whole number does not fit the other types: a switch refuses the number 1, though it
      // takes the text "1".
      default: break;
    }
  } else if (const double* number = std::get_if<double>(&value)) {
    // An Integer option refuses any double, even 3.0.
    fits = (option.type == OptionType::Number || option.type == OptionType::Seconds) && InRange(option, *number);
  } else if (std::holds_alternative<bool>(value)) {
    fits = option.type == OptionType::Switch;
  } else {
    // Texts are the values of the options whose values are texts.
    const bool textual = option.type == OptionType::Choice || option.type == OptionType::EffectList ||
                         option.type == OptionType::Size || option.type == OptionType::Rate ||
                         option.type == OptionType::Text || option.type == OptionType::Path ||
                         option.type == OptionType::Easing;
    // The parsed value is dropped, as just its existence counts here; SetOptionValue hands on the
    // caller's own text.
    fits = textual && ValueOfText(option, std::get<std::string>(value)).has_value();
  }
  if (!fits) return Refusal(option, shown_as, given);
  return {};
}

Outcome SetOptionValue(Options& options, std::string_view name, const OptionValue& value) {
  const OptionRow* row = FindFieldRow(name);
  if (row == nullptr) return {Status::InvalidArgument, "there is no option " + std::string(name)};
  // An Outcome is true on success. The check comes before the setter, which expects accepted
  // values, so a refused value leaves options unchanged.
  if (Outcome refusal = CheckOptionValue(row->description, value, name); !refusal) return refusal;
  // The pointer is called untested because FindFieldRow finds rows of Options' fields; rows
  // outside Options have a null one.
  row->field.set(row->description, options, value);
  return {};
}

Outcome SetOption(Options& options, std::string_view name, std::string_view text) {
  const OptionRow* row = FindFieldRow(name);
  if (row == nullptr) return {Status::InvalidArgument, "there is no option " + std::string(name)};
  // No CheckOptionValue is needed after this, since parsing already applies the row's limits.
  const Result<OptionValue> value = ParseOptionValue(row->description, text, name);
  if (!value) return value.Failure();
  row->field.set(row->description, options, *value);
  return {};
}

Result<OptionValue> GetOption(const Options& options, std::string_view name) {
  const OptionRow* row = FindFieldRow(name);
  if (row == nullptr) return Outcome{Status::InvalidArgument, "there is no option " + std::string(name)};
  return row->field.get(row->description, options);
}

}  // namespace orvanta::api
