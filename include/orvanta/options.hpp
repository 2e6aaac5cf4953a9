// SPDX-License-Identifier: MIT
#pragma once

// Every option of every interface, described once: the library's Options,
// the renderer's flags, the GStreamer element's and the MLT transition's
// properties and the Python keywords. Each interface reads its options, their
// names, ranges, defaults and texts from this table instead of writing them
// out again, and sets them by name: integrations over the public API can do
// the same.
//
// Names are lower case with underscores, as the library, Python and MLT
// take them ("pattern_seed"); flags and GStreamer properties write the
// underscores as dashes ("--pattern-seed", "pattern-seed").

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "orvanta/export.h"
#include "orvanta/result.hpp"
#include "orvanta/transition.hpp"

namespace orvanta::api {

// What values an option takes, and how they are written as text.
enum class OptionType : int32_t {
  Integer = 0,     // a whole number from minimum to maximum
  Number = 1,      // a decimal number from minimum to maximum
  Seconds = 2,     // a decimal number of seconds from minimum to maximum (GStreamer: nanoseconds)
  Switch = 3,      // on or off; a flag without a value; as text 1 or 0 (true/false, yes/no, on/off)
  Choice = 4,      // one of `choices`
  Effect = 5,      // an effect: its number (1 to 176) or its slug
  EffectList = 6,  // effects as `orvanta-cli list` prints them: "84,119,160-167,fade"; also the words of `choices`
  Colour = 7,      // RRGGBB, six hexadecimal digits
  Size = 8,        // WxH, each side from 1 to maximum
  Rate = 9,        // frames per second: 25, 29.97 or 30000/1001
  Text = 10,
  Path = 11,  // a file or folder; "-" is standard input or output where the option says so
  // A timing curve: one of `choices` (the presets) or cubic-bezier(x1, y1,
  // x2, y2) with each number from 0 to 1.
  Easing = 12,
};

// The interfaces that take an option, as bits of OptionDescription::interfaces.
enum class Interface : uint32_t {
  Library = 1u << 0,      // Options in C++, orvanta_options in C
  Python = 1u << 1,       // keywords of orvanta.frame() and orvanta.frames()
  GStreamer = 1u << 2,    // properties of orvantatransition
  Mlt = 1u << 3,          // properties of the orvanta transition
  List = 1u << 4,         // orvanta-cli list
  Render = 1u << 5,       // orvanta-cli render into pictures
  RenderVideo = 1u << 6,  // orvanta-cli render into a video file
  Slideshow = 1u << 7,    // orvanta-cli slideshow
  Luma = 1u << 8,         // orvanta-cli luma
  Gallery = 1u << 9,      // orvanta-cli gallery
  Bench = 1u << 10,       // orvanta-cli bench
};
constexpr uint32_t operator|(Interface a, Interface b) { return static_cast<uint32_t>(a) | static_cast<uint32_t>(b); }
constexpr uint32_t operator|(uint32_t a, Interface b) { return a | static_cast<uint32_t>(b); }
// Every command of orvanta-cli.
inline constexpr uint32_t kCommandLine = Interface::List | Interface::Render | Interface::RenderVideo |
                                         Interface::Slideshow | Interface::Luma | Interface::Gallery | Interface::Bench;

// One option. Several rows may share a name when they are taken by
// different interfaces (luma's --size has another range than render's); an
// interface never has two options of one name. Every text is a constant of
// the library and ends in a NUL.
struct OptionDescription {
  std::string_view name{};
  OptionType type = OptionType::Integer;
  uint32_t interfaces = 0;  // Interface bits
  uint32_t required = 0;    // the interfaces in which it must be given
  // The default as text, in the form the option takes; empty when the
  // option has none (not given, None in Python): `details` then says what
  // happens without it.
  std::string_view default_value{};
  // Integer, Number and Seconds: the range, both ends included (infinity
  // for no end); Integer ranges are whole numbers. Size: the longest side.
  double minimum = 0;
  double maximum = 0;
  // Choice: the values, in the order of the enumeration they stand for.
  // EffectList: words taken besides effects ("random").
  std::span<const char* const> choices{};
  // An earlier name, still taken until 1.0 ("handle" for "pattern_seed").
  std::string_view alias{};
  char short_flag = 0;            // orvanta-cli's one-letter form, or 0
  std::string_view value_name{};  // what usage texts call the value: "N", "WxH", "OUT"
  bool controllable = false;      // GStreamer: animatable with a GstController
  std::string_view summary{};     // one line, lower case, no full stop
  std::string_view details{};     // more sentences, or empty
  // A field of Options (and orvanta_options), which SetOption sets.
  bool in_options = false;

  bool TakenBy(Interface in) const { return (interfaces & static_cast<uint32_t>(in)) != 0; }
  bool RequiredBy(Interface in) const { return (required & static_cast<uint32_t>(in)) != 0; }
};

// Every option, in the order help texts list them.
ORVANTA_API std::span<const OptionDescription> ListOptions();

// The option `name` (or its alias) that `in` takes, or null.
ORVANTA_API const OptionDescription* FindOption(std::string_view name, Interface in);

// A value of an option: nothing (an option without a default, not given),
// a switch, a whole number (Integer; Effect: its number; Colour: 0xRRGGBB),
// a decimal (Number, Seconds) or a text (Choice: one of its values; the
// other types).
using OptionValue = std::variant<std::monostate, bool, int64_t, double, std::string>;

// A name with its underscores as dashes, as flags ("--" before it) and
// GStreamer properties write it: "pattern-seed".
ORVANTA_API std::string DashedName(std::string_view name);
// A name as a title, as GStreamer's nicks and MLT's titles show it:
// "Pattern seed".
ORVANTA_API std::string OptionTitle(std::string_view name);

// The values an option takes, in words: "a whole number from 1 to 100",
// "linear, ease-in, ease-out or ease-in-out". Error messages and help texts
// of every interface use it.
ORVANTA_API std::string AllowedValues(const OptionDescription& option);

// The value a text gives an option, checked against its range or choices:
// InvalidArgument with "NAME must be ALLOWED, not TEXT" otherwise, NAME as
// `shown_as` gives it (the flag "--step", the property "step"). Size, Rate
// and EffectList come back as the text itself: the interfaces that take
// them read them. "none" (or nothing) is the value of an option without a
// default.
ORVANTA_API Result<OptionValue> ParseOptionValue(const OptionDescription& option, std::string_view text,
                                                 std::string_view shown_as);
// The same check for a value given as a value, with its text as it is
// shown in the refusal.
ORVANTA_API Outcome CheckOptionValue(const OptionDescription& option, const OptionValue& value,
                                     std::string_view shown_as);
// A value as text, in the form ParseOptionValue reads.
ORVANTA_API std::string OptionText(const OptionDescription& option, const OptionValue& value);

// Sets the option of Options that `name` (or its alias) names, from text or
// a value: InvalidArgument, naming it and its allowed values, when the value
// does not fit; InvalidArgument when no option of Options has that name.
ORVANTA_API Outcome SetOption(Options& options, std::string_view name, std::string_view text);
ORVANTA_API Outcome SetOptionValue(Options& options, std::string_view name, const OptionValue& value);
// The value of an option of Options; InvalidArgument for another name.
ORVANTA_API Result<OptionValue> GetOption(const Options& options, std::string_view name);

}  // namespace orvanta::api
