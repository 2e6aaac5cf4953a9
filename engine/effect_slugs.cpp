// SPDX-License-Identifier: MIT
#include "engine/effect_slugs.h"

#include <charconv>
#include <string>
#include <utility>
#include <vector>

#include "engine/catalogue.h"

namespace orvanta {
namespace {

// Words that the names misspell, and their spelling in slugs.
constexpr std::pair<std::string_view, std::string_view> kSpellings[] = {
    {"unven", "uneven"}, {"sqeeze", "squeeze"}, {"apear", "appear"}, {"disapear", "disappear"}};

// 33 and 34 repeat the names of 18 and 25, which stretch the whole picture,
// but build it up as 16 and 17 do, along y: the revealed rows in place and a
// stretched sliver of the rest beside them.
constexpr std::pair<int32_t, std::string_view> kOwnSlugs[] = {{33, "build-up-from-bottom"}, {34, "build-up-from-top"}};

// The slugs that earlier versions gave, so that command lines and saved
// projects that name them go on working.
constexpr std::pair<std::string_view, int32_t> kFormerSlugs[] = {
    {"expand-from-bottom-2", 33},
    {"expand-in-from-top-2", 34},
    {"unven-shred-from-bottom", 76},
    {"push-and-sqeeze-down", 135},
    {"push-and-sqeeze-up", 136},
    {"rectangles-apear-from-left-and-disapear-to-right", 146},
    {"rectangles-apear-from-right-and-disapear-to-left", 147},
    {"rectangles-apear-from-up-and-disapear-to-bottom", 148},
    {"rectangles-apear-from-bottom-and-disapear-to-up", 149},
};

std::string_view Spelt(std::string_view word) {
  for (const auto& [wrong, right] : kSpellings) {
    if (word == wrong) return right;
  }
  return word;
}

std::string SlugOfName(std::string_view name) {
  std::string slug;
  std::string word;
  const auto end_word = [&] {
    if (word.empty()) return;
    if (!slug.empty()) slug += '-';
    slug += Spelt(word);
    word.clear();
  };
  for (const char c : name) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      word += c;
    } else if (c >= 'A' && c <= 'Z') {
      word += static_cast<char>(c - 'A' + 'a');
    } else {
      end_word();
    }
  }
  end_word();
  return slug;
}

// Built once, on first use, from the catalogue's names; index 0 is empty.
const std::vector<std::string>& Slugs() {
  static const auto slugs = [] {
    std::vector<std::string> table(static_cast<std::size_t>(kEffectCount) + 1);
    for (int32_t number = 1; number <= kEffectCount; ++number) table[number] = SlugOfName(LookupEffect(number)->name);
    for (const auto& [number, slug] : kOwnSlugs) table[number] = slug;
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
  if (error == std::errc() && end == text.data() + text.size() && !text.empty()) {
    if (number >= 1 && number <= kEffectCount) return number;
    return std::nullopt;
  }
  for (number = 1; number <= kEffectCount; ++number) {
    if (Slugs()[number] == text) return number;
  }
  for (const auto& [slug, former_number] : kFormerSlugs) {
    if (slug == text) return former_number;
  }
  return std::nullopt;
}

}  // namespace orvanta
