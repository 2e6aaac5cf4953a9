/*
 * Turns catalogue names into slugs and text back into effect numbers. Both directions share one
 * table whose slot n holds the slug of effect n, with slot 0 left empty. Text that is wholly a
 * number is settled without the table.
 */
#include "engine/effect_slugs.h"

#include <array>
#include <charconv>
#include <string>

#include "engine/catalogue.h"

namespace orvanta {
namespace {

// A '-' follows only a letter or digit, so leading separators vanish and runs collapse: "Fade -
// in!" becomes "fade-in-", then loses its last '-'.
std::string BaseSlug(std::string_view name) {
  std::string slug;
  for (const char c : name) {
    const bool letter_or_digit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (letter_or_digit) {
      slug += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    } else if (!slug.empty() && slug.back() != '-') {
      slug += '-';
    }
  }
  if (!slug.empty() && slug.back() == '-') slug.pop_back();
  return slug;
}

// Built once, on first use, from the catalogue's names.
const std::array<std::string, kEffectCount + 1>& Slugs() {
  static const auto slugs = [] {
    std::array<std::string, kEffectCount + 1> table;
    for (int32_t number = 1; number <= kEffectCount; ++number) {
      const std::string base = BaseSlug(LookupEffect(number)->name);
      // The third effect with base "wipe" finds two earlier ones, so it gets "wipe-3".
      int repeat = 1;
      for (int32_t earlier = 1; earlier < number; ++earlier) {
        if (BaseSlug(LookupEffect(earlier)->name) == base) ++repeat;
      }
      table[number] = repeat == 1 ? base : base + "-" + std::to_string(repeat);
    }
    return table;
  }();
  return slugs;
}

}  // namespace

std::string_view EffectSlug(int32_t number) {
  if (number < 1 || number > kEffectCount) return {};
  // The view points into the static table, so it outlives the call.
  return Slugs()[number];
}

std::optional<int32_t> EffectFromText(std::string_view text) {
  int32_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // "12-a" stops parsing early and is tried as a slug instead.
  if (error == std::errc() && end == text.data() + text.size() && !text.empty()) {
    if (number >= 1 && number <= kEffectCount) return number;
    return std::nullopt;
  }
  for (number = 1; number <= kEffectCount; ++number) {
    if (Slugs()[number] == text) return number;
  }
  return std::nullopt;
}

}  // namespace orvanta
