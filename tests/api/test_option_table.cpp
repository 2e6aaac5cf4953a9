// SPDX-License-Identifier: MIT
// The option table as the library reads and sets it: rows that every
// interface can rely on, the library's defaults as the table gives them,
// every field set by name through C and C++, and refusals that name the
// option and what it takes.
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "orvanta/orvanta.h"
#include "orvanta/orvanta.hpp"

namespace orvanta {
namespace {

using api::OptionDescription;
using api::OptionType;
using api::OptionValue;

// Every bit of the Interface enumeration.
constexpr uint32_t kEveryInterface = (1u << 11) - 1;

TEST(OptionTable, RowsAreSoundForEveryInterface) {
  // Walks the interface bits from 1 to 1 << 10. Names and letters need to be unique within one
  // interface, so the sets start afresh for each bit, and two rows may share a name if no
  // interface takes both.
  for (uint32_t bit = 1; bit <= kEveryInterface; bit <<= 1) {
    std::set<std::string> names;
    std::set<char> short_flags;
    for (const OptionDescription& option : api::ListOptions()) {
      if ((option.interfaces & bit) == 0) continue;
      SCOPED_TRACE(std::string(option.name) + " in interface " + std::to_string(bit));
      // One option per name (and earlier name) and letter in an interface.
      EXPECT_TRUE(names.insert(std::string(option.name)).second);
      // Aliases go into the same set as names, so an alias that equals another row's name or alias
      // fails as well.
      if (!option.alias.empty()) {
        EXPECT_TRUE(names.insert(std::string(option.alias)).second);
      }
      if (option.short_flag != 0) {
        EXPECT_TRUE(short_flags.insert(option.short_flag).second);
      }
    }
  }
  for (const OptionDescription& option : api::ListOptions()) {
    SCOPED_TRACE(std::string(option.name));
    EXPECT_NE(option.interfaces, 0u);
    EXPECT_EQ(option.required & ~option.interfaces, 0u) << "required where it is not taken";
    EXPECT_FALSE(option.summary.empty());
    // Choices are listed exactly for Choice and Easing rows. An EffectList row passes with or
    // without them, since both sides are then false.
    EXPECT_EQ(option.type == OptionType::Choice || option.type == OptionType::Easing,
              !option.choices.empty() && option.type != OptionType::EffectList);
    if (option.type == OptionType::Integer) {
      EXPECT_EQ(option.minimum, std::trunc(option.minimum));
      EXPECT_EQ(option.maximum, std::trunc(option.maximum));
    }
    if (option.type == OptionType::Integer || option.type == OptionType::Number || option.type == OptionType::Seconds) {
      EXPECT_LE(option.minimum, option.maximum);
    }
    // A default is a value the option takes, and reads back as itself.
    if (!option.default_value.empty()) {
      // Parsing and checking are separate steps, and a default has to pass both; the assertion
      // comes between them because a failed result must not be dereferenced.
      const api::Result<OptionValue> value = api::ParseOptionValue(option, option.default_value, option.name);
      ASSERT_TRUE(value) << value.Failure().message;
      EXPECT_TRUE(api::CheckOptionValue(option, *value, option.name));
    }
    // An equivalence, so it fails both for a library option missing from Options and for a field
    // the library does not take; count is the one exception.
    EXPECT_EQ(option.in_options, option.TakenBy(api::Interface::Library) || option.name == "count");
  }
}

// A value of each option other than its default, as text.
std::string OtherValue(const OptionDescription& option) {
  switch (option.type) {
    case OptionType::Integer: return api::OptionText(option, static_cast<int64_t>(option.maximum));
    case OptionType::Choice: return option.choices.back();
    case OptionType::Effect: return "dissolve";
    case OptionType::Colour: return "ff8000";
    case OptionType::Switch: return "1";
    case OptionType::Easing: return "cubic-bezier(0.1, 0.2, 0.3, 1)";
    case OptionType::Number: return api::OptionText(option, option.maximum);
    // Other types give an empty text, which the test below reports, so a new type of library
    // option needs a case here.
    default: return "";
  }
}

// The library's defaults are the table's, in C++ and in C; each field is
// set by its name, in C through both structs' conversions.
TEST(OptionTable, EveryFieldHasTheTablesDefaultAndIsSetByName) {
  orvanta_options c_defaults;
  orvanta_options_init(&c_defaults);
  for (const OptionDescription& option : api::ListOptions()) {
    if (!option.in_options) continue;
    SCOPED_TRACE(std::string(option.name));
    // An empty default text means that the option starts without a value, which is the empty
    // OptionValue, and not that an empty text is parsed.
    const OptionValue fallback = option.default_value.empty()
                                     ? OptionValue{}
                                     : *api::ParseOptionValue(option, option.default_value, option.name);
    const api::Result<OptionValue> cpp = api::GetOption(api::Options{}, option.name);
    ASSERT_TRUE(cpp);
    EXPECT_EQ(*cpp, fallback);
    char text[64];
    ASSERT_EQ(orvanta_options_get(&c_defaults, std::string(option.name).c_str(), text, sizeof text), ORVANTA_OK);
    EXPECT_EQ(text, api::OptionText(option, fallback));

    const std::string other = OtherValue(option);
    ASSERT_FALSE(other.empty()) << "a type the library's options have not had";
    // A fresh copy of the defaults for each row, so that a value set for one option cannot carry
    // over into the check of the next.
    orvanta_options c_options = c_defaults;
    ASSERT_EQ(orvanta_options_set(&c_options, std::string(option.name).c_str(), other.c_str()), ORVANTA_OK)
        << orvanta_last_error();
    ASSERT_EQ(orvanta_options_get(&c_options, std::string(option.name).c_str(), text, sizeof text), ORVANTA_OK);
    // The text read back is compared with the parsed and reformatted value, not with the text that
    // was set, because the two forms may differ.
    EXPECT_EQ(text, api::OptionText(option, *api::ParseOptionValue(option, other, option.name)));
    api::Options cpp_options;
    ASSERT_TRUE(api::SetOption(cpp_options, option.name, other));
    EXPECT_EQ(*api::GetOption(cpp_options, option.name), *api::ParseOptionValue(option, other, option.name));
  }
  // The earlier name sets the same field.
  orvanta_options c_options = c_defaults;
  ASSERT_EQ(orvanta_options_set(&c_options, "handle", "77"), ORVANTA_OK);
  EXPECT_EQ(c_options.pattern_seed, 77u);
  api::Options cpp_options;
  ASSERT_TRUE(api::SetOptionValue(cpp_options, "handle", int64_t{78}));
  EXPECT_EQ(cpp_options.pattern_seed, 78u);
}

TEST(OptionTable, SettingByNameRefusesWhatAnOptionDoesNotTake) {
  // Each row holds two pairs: the option's name and the refused text, then the expected message
  // with an empty second half to fill the type. 4294967296 is one above the largest 32-bit value,
  // and the handle row shows that a message uses the name the caller gave, not the row's own.
  const std::pair<const char*, const char*> refused[][2] = {
      {{"seed", "abc"}, {"seed must be a whole number from 0 to 4294967295, not abc", ""}},
      {{"seed", "4294967296"}, {"seed must be a whole number from 0 to 4294967295, not 4294967296", ""}},
      {{"step", "0"}, {"step must be a whole number from 1 to 2147483547, not 0", ""}},
      {{"frames", "1"}, {"frames must be a whole number from 2 to 10000, not 1", ""}},
      {{"easing", "fast"},
       {"easing must be linear, ease-in, ease-out, ease-in-out, ease or cubic-bezier(x1, y1, x2, y2) with each number "
        "from 0 to 1, not fast",
        ""}},
      {{"clear", "red"}, {"clear must be six hexadecimal digits RRGGBB, not red", ""}},
      {{"effect", "177"},
       {"effect must be an effect's number from 1 to 176 or its slug (orvanta-cli list names them), not 177", ""}},
      {{"alpha", "maybe"}, {"alpha must be 1 or 0, not maybe", ""}},
      {{"handle", "-1"}, {"handle must be a whole number from 0 to 4294967295, not -1", ""}},
      {{"size", "8x8"}, {"there is no option size", ""}},
  };
  for (const auto& c : refused) {
    const char* name = c[0].first;
    const char* text = c[0].second;
    const char* message = c[1].first;
    SCOPED_TRACE(name);
    orvanta_options options;
    orvanta_options_init(&options);
    // Taken before the call so that the whole struct can be compared afterwards, which also
    // catches a change to a field other than the named one.
    const orvanta_options before = options;
    EXPECT_EQ(orvanta_options_set(&options, name, text), ORVANTA_INVALID_ARGUMENT);
    EXPECT_STREQ(orvanta_last_error(), message);
    EXPECT_EQ(std::memcmp(&options, &before, sizeof options), 0) << "a refused value changes nothing";
    api::Options cpp;
    EXPECT_EQ(api::SetOption(cpp, name, text).message, message);
  }
  // "none" leaves an option without a default without a value.
  orvanta_options options;
  orvanta_options_init(&options);
  ASSERT_EQ(orvanta_options_set(&options, "clear", "102030"), ORVANTA_OK);
  // In the C struct this colour is a flag and a value: the text 102030 raises clear and fills
  // clear_rgb, and none lowers the flag. What clear_rgb holds after that is not checked.
  EXPECT_EQ(options.clear, 1);
  EXPECT_EQ(options.clear_rgb, 0x102030u);
  ASSERT_EQ(orvanta_options_set(&options, "clear", "none"), ORVANTA_OK);
  EXPECT_EQ(options.clear, 0);
  // Two bytes hold one character and the terminator, while even the shortest easing name, ease,
  // needs five.
  char tiny[2];
  EXPECT_EQ(orvanta_options_get(&options, "easing", tiny, sizeof tiny), ORVANTA_BUFFER_TOO_SMALL);
}

// The C description is the C++ one, texts left out as "".
TEST(OptionTable, TheCInterfaceDescribesEveryRow) {
  ASSERT_EQ(orvanta_option_count(), static_cast<int32_t>(api::ListOptions().size()));
  for (int32_t index = 0; index < orvanta_option_count(); ++index) {
    const OptionDescription& option = api::ListOptions()[static_cast<std::size_t>(index)];
    orvanta_option_info info;
    ASSERT_EQ(orvanta_option_describe(index, &info), ORVANTA_OK);
    EXPECT_EQ(info.name, option.name);
    EXPECT_EQ(info.type, static_cast<int32_t>(option.type));
    EXPECT_EQ(info.interfaces, option.interfaces);
    EXPECT_EQ(info.default_value, option.default_value);
    EXPECT_EQ(info.alias, option.alias);
    EXPECT_EQ(info.details, option.details);
    EXPECT_EQ(info.choice_count, static_cast<int32_t>(option.choices.size()));
    EXPECT_EQ(info.in_options != 0, option.in_options);
  }
  // Lookup is by interface as well as name. The earlier name finds the row pattern_seed, whose
  // index then goes to orvanta_option_describe; -1 is the answer when the interface has no option
  // of that name.
  const int32_t seed = orvanta_option_find("handle", ORVANTA_INTERFACE_MLT);
  ASSERT_GE(seed, 0);
  orvanta_option_info info;
  ASSERT_EQ(orvanta_option_describe(seed, &info), ORVANTA_OK);
  EXPECT_STREQ(info.name, "pattern_seed");
  EXPECT_EQ(orvanta_option_find("crf", ORVANTA_INTERFACE_PYTHON), -1);
  // Valid indices run from 0 to the count less one, so the count itself is the first one refused.
  EXPECT_EQ(orvanta_option_describe(orvanta_option_count(), &info), ORVANTA_INVALID_ARGUMENT);
}

}  // namespace
}  // namespace orvanta
