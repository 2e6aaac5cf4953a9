// SPDX-License-Identifier: MIT
#include "api/option_table.h"

#include <array>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>

#include "api/run_options.h"
#include "engine/easing.h"
#include "engine/frame_plan.h"
#include "engine/frame_schedule.h"

namespace orvanta::api {
namespace {

using enum OptionType;
using enum Interface;

// Holds one table of the options that the library, its bindings and its commands take, and the
// lookups over it. A row pairs a description with, where the option lives in Options, a getter and
// a setter that carry its value as an OptionValue. FindFieldRow leads to those functions by name,
// while ListOptions and FindOption give out descriptions alone, the latter for one interface. The
// table is constant and the copied descriptions are built once, so the pointers and spans handed
// out stay valid while the program runs.
constexpr double kNoEnd = std::numeric_limits<double>::infinity();
// This is 2^32 - 1, the largest value of 32 unsigned bits, and a double holds it exactly. It is a
// double because the same maximum field also carries fractions and the infinity above.
constexpr double kLargestSeed = 4294967295.0;

// What a field holds, as an option's value and back. Choices stand for the
// enumerators in their order; a whole-number option without a default is
// 0 in its field while it is not given.
template <typename Field>
OptionValue ValueOf(const OptionDescription& option, Field field) {
  // The branch is picked by the field's C++ type, not by option.type. The order matters: bool is
  // tested first because it would otherwise reach the whole-number branch and come back as an
  // int64_t, which Assign could not read again with std::get<bool>.
  if constexpr (std::is_same_v<Field, bool>) {
    return field;
  } else if constexpr (std::is_enum_v<Field>) {
    // The enumerator's number is the index into the choices, so the row needs a word for each
    // value the field can hold, counted from 0 without gaps.
    return std::string(option.choices[static_cast<std::size_t>(field)]);
  } else if constexpr (std::is_floating_point_v<Field>) {
    // A floating-point field of any width comes out as double, the only floating type Assign looks
    // for on the way back.
    return static_cast<double>(field);
  } else {
    // The row's default decides what a 0 means. The frames row has none, so frames = 0 comes back
    // empty, "not given", while frames = 30 comes back as 30. The seed row has the default "0", so
    // a seed of 0 is a real value and comes back as 0. Giving a row a default, or taking it away,
    // therefore changes what its getter reports.
    if (option.default_value.empty() && field == 0) return std::monostate{};
    // Whole numbers travel as 64 bits with a sign so that the largest seed, 4294967295, arrives
    // unchanged. A signed 32-bit number could not hold it.
    return static_cast<int64_t>(field);
  }
}

// Fields are read through their bytes: pattern_seed shares its storage
// with its earlier name, and either may be the one the caller wrote.
template <typename Field>
Field Read(const Field& field) {
  Field value;
  // The copy takes the bits as they lie in the storage, so the result does not depend on which of
  // two names sharing it was written last. It fills the whole of value, which starts out
  // uninitialised, and it needs a field type that is trivially copyable, as numbers, switches and
  // enumerations are.
  std::memcpy(&value, &field, sizeof value);
  return value;
}

// The way back from ValueOf: the field's type picks the branch first, then what the value holds.
// The row's minimum and maximum are not applied here, so a value must have been checked against
// them before it arrives. What ValueOf returns for a field can be passed in again and leaves the
// field as it was.
template <typename Field>
void Assign(const OptionDescription& option, Field& field, const OptionValue& value) {
  if constexpr (std::is_same_v<Field, bool>) {
    // A switch takes a bool and nothing else. std::get throws std::bad_variant_access for an empty
    // value or a number, and the field then keeps what it had.
    field = std::get<bool>(value);
  } else if constexpr (std::is_enum_v<Field>) {
    const std::string& chosen = std::get<std::string>(value);
    for (std::size_t i = 0; i < option.choices.size(); ++i) {
      // Words are compared exactly, capitals included, and the position of the match becomes the
      // enumerator. A word that is not among the choices leaves the field unchanged and reports
      // nothing, so it has to be refused earlier.
      if (chosen == option.choices[i]) field = static_cast<Field>(i);
    }
  } else if (const double* number = std::get_if<double>(&value)) {
    // A double may also land in a whole-number field, where the cast drops the fraction: 2.9 is
    // stored as 2. The number must fit the field's type, since C++ gives no defined result for a
    // cast that does not.
    field = static_cast<Field>(*number);
  } else {
    // A whole number is accepted for a floating-point field too, so a softness of 1 is stored as
    // 1.0. An empty value stores 0, which for frames means "not given" again, so that clearing the
    // option and reading it back agree. The row's default_value is not consulted: an empty value
    // for step stores 0, not 4.
    field = std::holds_alternative<int64_t>(value) ? static_cast<Field>(std::get<int64_t>(value)) : Field{0};
  }
}

// The member is a template argument, not a parameter, so each field gets a plain function of its
// own with one common signature. That is what lets its address stand in a constexpr table without
// any object to carry the member pointer.
template <auto kMember>
OptionValue GetField(const OptionDescription& option, const Options& options) {
  // The field goes through Read before ValueOf sees it. Passing the member straight on would read
  // it under this one name, which is what the copy of its bytes avoids.
  return ValueOf(option, Read(options.*kMember));
}

// The setter that pairs with GetField, with the member fixed in the same way. The description is
// passed along because Assign needs the row's choices to turn a word into an enumerator.
template <auto kMember>
void SetField(const OptionDescription& option, Options& options, const OptionValue& value) {
  // Writing needs no detour through bytes: the assignment goes straight to the named member, and
  // Read finds it there under either name.
  Assign(option, options.*kMember, value);
}

// The field `kMember` of Options.
template <auto kMember>
constexpr OptionField Field() {
  // The getter comes first and the setter second, as in the two makers below. A row that leaves
  // this part out has a null setter, and the lookups take that as the sign that the option has no
  // place in Options.
  return {&GetField<kMember>, &SetField<kMember>};
}

// A colour kept as a switch and 0xRRGGBB, the switch off while there is no
// colour.
template <auto kOn, auto kRgb>
constexpr OptionField ColourField() {
  // Both lambdas capture nothing, since the two members are template arguments, and so they
  // convert to the plain function pointers an OptionField holds. They take the description only to
  // match that signature, as a colour needs nothing from its row.
  return {[](const OptionDescription&, const Options& options) -> OptionValue {
            // The switch alone says whether there is a colour. Black is the number 0, so the
            // number could not tell "black" from "no colour", and whatever is left in it while the
            // switch is off is not reported.
            if (!(options.*kOn)) return std::monostate{};
            // The colour is one whole number with red in the high byte: 0xFF8000 comes out as
            // 16744448.
            return static_cast<int64_t>(options.*kRgb);
          },
          [](const OptionDescription&, Options& options, const OptionValue& value) {
            // Any whole number turns the colour on, 0 included, which is black. A value of another
            // kind, the empty one among them, turns it off without an error.
            options.*kOn = std::holds_alternative<int64_t>(value);
            // The number is written only when there is one, so turning the colour off leaves the
            // old number in place behind the switch. The cast to 32 bits does not check the range,
            // so a value above 0xFFFFFF has to be refused before it gets here.
            if (options.*kOn) options.*kRgb = static_cast<uint32_t>(std::get<int64_t>(value));
          }};
}

// The easing as its text: a preset's name or cubic-bezier(x1, y1, x2, y2),
// kept as the enumeration and, for a curve of the caller's own, its points.
constexpr OptionField EasingField() {
  // Easing needs a pair of its own because one text maps to two fields, the enumeration and the
  // four points, which Field could not fill from a single member. The getter always gives text,
  // and the setter accepts only text.
  return {[](const OptionDescription&, const Options& options) -> OptionValue {
            const std::optional<EasingCurve> curve = CurveOf(options);
            // When CurveOf gives no curve, the points are written out as they stand, so the getter
            // still has a text to return for such options instead of failing. That text need not
            // be one the setter would take back.
            return curve ? EasingText(*curve) : CubicBezierText(options.cubic_bezier);
          },
          [](const OptionDescription&, Options& options, const OptionValue& value) {
            // The text must already be one that EasingFromText accepts, because value() is called
            // without asking first. Parsing comes before either field is written, so an exception
            // thrown here leaves the options as they were.
            const EasingCurve curve = EasingFromText(std::get<std::string>(value)).value();
            // The cast goes by number between two enumerations, the engine's and the library's, so
            // both must list the easings in the same order. A preset inserted in one of them alone
            // would silently select a different curve.
            options.easing = static_cast<api::Easing>(curve.Kind());
            // A preset leaves the points alone. After cubic-bezier(0.2, 0, 0.4, 1) and then ease,
            // the enumeration says ease while the four numbers are still stored, so the points
            // mean something only when the enumeration asks for them.
            if (curve.Kind() == ::orvanta::Easing::CubicBezier) options.cubic_bezier = curve.Points();
          }};
}

// The presets, in the order of the enumeration.
constexpr const char* kEasings[] = {"linear", "ease-in", "ease-out", "ease-in-out", "ease"};
// The rows that use this list and the four after it have no field in Options, so their words are
// not tied to the order of an enumeration here. A default in such a row must still be spelled
// exactly as in its list, as "equal-power" is for audio_curve.
constexpr const char* kAudioCurves[] = {"equal-power", "linear"};
// These are words, not numbers: the chroma row is a Choice and its default is the text "420".
constexpr const char* kChromas[] = {"420", "444"};
constexpr const char* kFits[] = {"cover", "contain"};
// The layout row gives no default, because without one the order follows from the number of
// channels in the arrays.
constexpr const char* kLayouts[] = {"rgb", "rgba", "bgr", "bgra"};
// The one fixed word of an effect list. The numbers, ranges and slugs such a list also takes are
// not spelled out here, so for that row the choices are not the full set of what is accepted.
constexpr const char* kRandom[] = {"random"};
// x264's presets, fastest first; VP9 gets speed settings to match.
constexpr const char* kPresets[] = {"ultrafast", "superfast", "veryfast", "faster",   "fast",
                                    "medium",    "slow",      "slower",   "veryslow", "placebo"};

// The names are looked up by the enumerator's number, and Ease is the last of them at index 4,
// which makes five. The check stops the build when a name is added or dropped without moving Ease,
// but it compares counts only: two names swapped in the list would pass, so their order has to be
// kept by hand.
static_assert(static_cast<std::size_t>(api::Easing::Ease) + 1 == std::size(kEasings));

// Rows state their interfaces as a mask of bits. A row for several joins them with |, and a row
// for one goes through this function, so that both forms give the same unsigned number.
constexpr uint32_t Only(Interface in) { return static_cast<uint32_t>(in); }
// The two kinds of render output are separate interfaces, so that a row can treat them
// differently. The row "from" serves both but is required by RenderVideo alone, while "to" is
// required by both. Since required is a mask of its own, it can name fewer interfaces than the row
// serves.
constexpr uint32_t kRenderEither = Render | RenderVideo;

// One row per option of an interface, in the order help texts list them.
// Options of one meaning share a row across interfaces; where an interface
// gives a name another range, default or meaning, the name has a row of its
// own for that interface.
constexpr OptionRow kRows[] = {
    {{.name = "json",
      .type = Switch,
      .interfaces = Only(List),
      .summary = "print the effects as a JSON array of objects",
      .details = "Each object has the number, name, family, bits per pixel, whether the effect is available, its slug "
                 "and whether a luma wipe describes it."}},
    {{.name = "effect",
      .type = Effect,
      .interfaces = Library | Python | GStreamer | Mlt | Render | RenderVideo | Luma,
      .required = kRenderEither,
      .default_value = "1",
      .short_flag = 'e',
      .value_name = "N",
      .summary = "the effect: its number, 1 to 176, or its slug",
      .details = "orvanta-cli list prints every effect's number, name and slug (fade, dissolve, "
                 "elliptic-reveal-out-from-centre)."},
     Field<&Options::effect>()},
    {{.name = "all",
      .type = Switch,
      .interfaces = Only(Luma),
      .summary = "the wipe of every luma effect, into the folder --out names, instead of --effect",
      .details = "Writes NNN-slug.pgm and NNN-slug.png for each, and index.json listing them with the settings they "
                 "were made with."}},
    {{.name = "from",
      .type = Path,
      .interfaces = kRenderEither | Gallery,
      .required = Only(RenderVideo),
      .value_name = "A",
      .summary = "the picture shown before the transition (with a video --out also a clip); - reads standard input",
      .details = "Without it render starts from black (or the --clear colour) and gallery from a bundled photograph. "
                 "Pictures are JPEG, PNG, WebP, HEIF, AVIF or TIFF, turned upright as their camera tagged them; "
                 "render places A at the top left of the run without --size."}},
    {{.name = "to",
      .type = Path,
      .interfaces = kRenderEither | Gallery,
      .required = kRenderEither,
      .value_name = "B",
      .summary = "the picture the transition reveals (with a video --out also a clip); - reads standard input",
      .details = "Without it gallery reveals a bundled photograph."}},
    {{.name = "out",
      .type = Path,
      .interfaces = kRenderEither,
      .required = kRenderEither,
      .short_flag = 'o',
      .value_name = "OUT",
      .summary = "a folder of PNG frames, NAME.webp, NAME.y4m or - (YUV4MPEG2), NAME.png with --sheet, or a video",
      .details = "A video is NAME.mp4, NAME.mkv, NAME.webm or NAME.mov; - writes YUV4MPEG2 to standard output. A "
                 "folder must not exist or be empty; any other extension is refused. The output is written under a "
                 "hidden temporary name and takes its own only when complete."}},
    {{.name = "out",
      .type = Path,
      .interfaces = Only(Slideshow),
      .required = Only(Slideshow),
      .short_flag = 'o',
      .value_name = "OUT",
      .summary = "the video: NAME.mp4, NAME.mkv, NAME.webm or NAME.mov"}},
    {{.name = "out",
      .type = Path,
      .interfaces = Only(Luma),
      .required = Only(Luma),
      .short_flag = 'o',
      .value_name = "OUT",
      .summary = "the wipe: FILE.pgm (16-bit binary PGM) or FILE.png (16-bit greyscale PNG); with --all a folder"}},
    {{.name = "out",
      .type = Path,
      .interfaces = Only(Gallery),
      .required = Only(Gallery),
      .short_flag = 'o',
      .value_name = "DIR",
      .summary = "the folder that receives index.html and its previews"}},
    {{.name = "size",
      .type = Size,
      .interfaces = kRenderEither,
      .maximum = 16384,
      .short_flag = 's',
      .value_name = "WxH",
      .summary = "scale both pictures to cover WxH and crop them to its middle",
      .details = "Without it the run has B's size (a video A's). A video's odd sides are rounded down to even ones "
                 "for 4:2:0."}},
    {{.name = "size",
      .type = Size,
      .interfaces = Only(Slideshow),
      .default_value = "1920x1080",
      .maximum = 16384,
      .short_flag = 's',
      .value_name = "WxH",
      .summary = "the video's size, which each picture covers (cropped to its middle) or, with --fit contain, fits in",
      .details = "Odd sides are rounded down to even ones for 4:2:0."}},
    {{.name = "size",
      .type = Size,
      .interfaces = Only(Luma),
      .required = Only(Luma),
      .maximum = 8192,
      .short_flag = 's',
      .value_name = "WxH",
      .summary = "the wipe's size: the video's, which editors stretch it to anyway"}},
    {{.name = "size",
      .type = Size,
      .interfaces = Only(Gallery),
      .default_value = "210x138",
      .maximum = 4096,
      .short_flag = 's',
      .value_name = "WxH",
      .summary = "the cards' previews; the viewer's are three times as large and at least 480 pixels wide"}},
    {{.name = "size",
      .type = Size,
      .interfaces = Only(Bench),
      .default_value = "1920x1080",
      .maximum = 16384,
      .short_flag = 's',
      .value_name = "WxH",
      .summary = "the size of the frames timed"}},
    {{.name = "step",
      .type = Integer,
      .interfaces = Library | Python | Render,
      .default_value = "4",
      .minimum = 1,
      .maximum = kLargestStep,
      .value_name = "S",
      .summary = "percent of progress per frame, as the test bench adds it",
      .details = "A run of 1 + ceil(100 / step) frames; not read when the frames are counted."},
     Field<&Options::step>()},
    {{.name = "step",
      .type = Integer,
      .interfaces = Only(Bench),
      .default_value = "4",
      .minimum = 1,
      .maximum = 100,
      .value_name = "S",
      .summary = "percent of progress per frame of the runs timed"}},
    {{.name = "frames",
      .type = Integer,
      .interfaces = Library | Render,
      .minimum = kFewestPlannedFrames,
      .maximum = kMostPlannedFrames,
      .value_name = "N",
      .summary = "exactly N frames, the first showing nothing and the last the effect's last",
      .details = "The effect's last frame is the whole picture for all but a few effects, which leave a line, a "
                 "corner or a ring of the old one at some sizes. Without it (0 in the library's options) the step "
                 "gives the frames; render refuses it with --step."},
     Field<&Options::frames>()},
    {{.name = "frames",
      .type = Integer,
      .interfaces = Only(Luma),
      .default_value = "256",
      .minimum = kFewestPlannedFrames,
      .maximum = kMostPlannedFrames,
      .value_name = "K",
      .summary = "the frames of the run the wipe describes, as render --frames K: 256 are more than 8-bit video shows "
                 "apart"}},
    {{.name = "count",
      .type = Integer,
      .interfaces = Only(Python),
      .minimum = kFewestPlannedFrames,
      .maximum = kMostPlannedFrames,
      .summary = "the frames of the plan, the first showing nothing and the last the effect's last",
      .details = "None: as the step gives them."},
     Field<&Options::frames>()},
    {{.name = "easing",
      .type = OptionType::Easing,
      .interfaces = Library | Python | GStreamer | Mlt | kRenderEither | Slideshow,
      .default_value = "linear",
      .choices = kEasings,
      .value_name = "E",
      .summary = "how the transition speeds up and slows down over its time, as CSS's timing functions",
      .details = "linear, ease, ease-in, ease-out or ease-in-out (the CSS curves), or cubic-bezier(x1, y1, x2, y2) "
                 "with each number from 0 to 1 (a transition cannot go past its pictures, so y1 and y2 too)."},
     EasingField()},
    {{.name = "reverse",
      .type = Switch,
      .interfaces = Library | Python | GStreamer | Mlt | kRenderEither | Slideshow,
      .default_value = "0",
      .summary = "play the transition backwards: the old picture leaves the way the new one would have come",
      .details = "The frame at position p is the forward frame at 1 - p with the two pictures swapped."},
     Field<&Options::reverse>()},
    {{.name = "softness",
      .type = Number,
      .interfaces = Library | Python | GStreamer | Mlt | kRenderEither | Slideshow | Luma,
      .default_value = "0",
      .minimum = 0,
      .maximum = 1,
      .value_name = "S",
      .controllable = true,
      .summary = "soft edges: each pixel turns over this share of the transition, as MLT's luma transition turns it",
      .details = "For the luma effects and wipe pictures; 0 draws the effect's own frames. luma writes where the soft "
                 "transition shows each pixel half new, for a player with no softness of its own."},
     Field<&Options::softness>()},
    {{.name = "smooth",
      .type = Switch,
      .interfaces = Library | Python | GStreamer | Mlt | kRenderEither | Slideshow | Luma,
      .default_value = "0",
      .summary = "smooth edges: an edge pixel shows the share of the new picture its edge covers",
      .details = "Followed at 4 x 4 points of every pixel, for the luma effects whose pattern grows with the picture; "
                 "the first frame of a size takes the effect's run at four times the size."},
     Field<&Options::smooth>()},
    {{.name = "invert",
      .type = Switch,
      .interfaces = Library | Python | GStreamer | Mlt | kRenderEither | Slideshow | Luma,
      .default_value = "0",
      .summary = "read the wipe the other way round: the pixels that turn last turn first",
      .details = "For the luma effects and wipe pictures."},
     Field<&Options::invert>()},
    {{.name = "luma",
      .type = Path,
      .interfaces = GStreamer | Mlt,
      .value_name = "FILE",
      .summary = "a greyscale wipe picture drawn in place of the effect: PGM, PNG of any depth or JPEG",
      .details = "Fitted to the frame, dark pixels turning first, with softness and invert; editors' own luma files "
                 "work as they are. orvanta-cli takes it as --effect luma:FILE."}},
    {{.name = "clear",
      .type = Colour,
      .interfaces = Library | Python | kRenderEither,
      .value_name = "RRGGBB",
      .summary = "fill the picture with this colour before the first frame",
      .details = "Without it the run starts from the old picture. Python takes 0xRRGGBB or (red, green, blue)."},
     ColourField<&Options::clear, &Options::clear_rgb>()},
    {{.name = "clear",
      .type = Colour,
      .interfaces = Only(Slideshow),
      .default_value = "000000",
      .value_name = "RRGGBB",
      .summary = "the colour around a picture that --fit contain letterboxes"}},
    {{.name = "seed",
      .type = Integer,
      .interfaces = Library | Python | GStreamer | Mlt | kRenderEither | Slideshow | Luma,
      .default_value = "0",
      .minimum = 0,
      .maximum = kLargestSeed,
      .value_name = "R",
      .summary = "where the effects' random generator starts; equal settings give equal frames"},
     Field<&Options::seed>()},
    {{.name = "pattern_seed",
      .type = Integer,
      .interfaces = Library | Python | GStreamer | Mlt | kRenderEither | Luma,
      .default_value = "0",
      .minimum = 0,
      .maximum = kLargestSeed,
      .alias = "handle",
      .value_name = "H",
      .summary = "what the effects with a random pattern or a turning direction take from the new picture",
      .details = "Its earlier name, handle, is taken too until 1.0."},
     Field<&Options::pattern_seed>()},
    {{.name = "alpha",
      .type = Switch,
      .interfaces = Library | Python | GStreamer,
      .default_value = "0",
      .summary = "the fourth byte is alpha, moved, stretched and blended with the colour",
      .details = "Without it the fourth byte only travels with whole pixels. GStreamer: in BGRA and RGBA."},
     Field<&Options::alpha>()},
    {{.name = "speed",
      .type = Integer,
      .interfaces = Only(Render),
      .default_value = "20",
      .minimum = 1,
      .maximum = 65535,
      .value_name = "MS",
      .summary = "how long each frame shows in animated and video output, in milliseconds"}},
    {{.name = "sheet",
      .type = Integer,
      .interfaces = Only(Render),
      .minimum = 1,
      .maximum = 1000,
      .value_name = "K",
      .summary = "a contact sheet of K evenly spaced frames with their numbers, into --out NAME.png"}},
    {{.name = "quality",
      .type = Integer,
      .interfaces = Only(Render),
      .minimum = 1,
      .maximum = 100,
      .value_name = "Q",
      .summary = "lossy WebP of this quality; lossless without it"}},
    {{.name = "chroma",
      .type = Choice,
      .interfaces = Only(Render),
      .default_value = "420",
      .choices = kChromas,
      .summary = "the chroma sampling of YUV4MPEG2 output (BT.601 studio range)"}},
    {{.name = "threads",
      .type = Integer,
      .interfaces = Only(Render),
      .minimum = 1,
      .maximum = 256,
      .value_name = "N",
      .summary = "draw the frames on N threads; the frames are the same with any number",
      .details = "Without it, as many as keep the output busy: every output takes a frame slower than one thread "
                 "draws it, so one."}},
    {{.name = "offset",
      .type = Seconds,
      .interfaces = Only(RenderVideo),
      .minimum = 0,
      .maximum = kNoEnd,
      .value_name = "SEC",
      .summary = "when the transition starts in A",
      .details = "Without it, A's length less the duration. An offset past A's end is refused."}},
    {{.name = "duration",
      .type = Seconds,
      .interfaces = Only(RenderVideo),
      .default_value = "1",
      .minimum = 0,
      .maximum = kNoEnd,
      .value_name = "SEC",
      .summary = "how long the transition lasts: 2 to 9999 frames at the output's rate, and no longer than the "
                 "longer clip",
      .details = "A clip shorter than the transition shows its last picture for the rest of it; a duration longer "
                 "than both clips is refused with the range it may take."}},
    {{.name = "duration",
      .type = Seconds,
      .interfaces = Only(Slideshow),
      .default_value = "1",
      .minimum = 0,
      .maximum = kNoEnd,
      .value_name = "SEC",
      .summary = "how long each transition lasts: 2 to 9999 frames at the output's rate"}},
    {{.name = "fps",
      .type = Rate,
      .interfaces = Only(RenderVideo),
      .value_name = "RATE",
      .summary = "the video's frame rate, such as 25, 29.97 or 30000/1001",
      .details = "Without it, A's rate, else B's, else 25. Clips at other rates are resampled by timestamp."}},
    {{.name = "fps",
      .type = Rate,
      .interfaces = Only(Slideshow),
      .default_value = "25",
      .value_name = "RATE",
      .summary = "the video's frame rate, such as 25, 29.97 or 30000/1001"}},
    {{.name = "crf",
      .type = Number,
      .interfaces = RenderVideo | Slideshow,
      .minimum = 0,
      .maximum = 63,
      .value_name = "Q",
      .summary = "the encoder's quality, lower is better: up to 51 for H.264, whole numbers for VP9 (.webm)",
      .details = "Without it 23 for H.264 and 31 for VP9; 0 in MKV writes lossless FFV1 in RGB. A value outside the "
                 "codec's range is refused."}},
    {{.name = "preset",
      .type = Choice,
      .interfaces = RenderVideo | Slideshow,
      .default_value = "medium",
      .choices = kPresets,
      .value_name = "P",
      .summary = "how hard the encoder works: the faster, the larger the file at the same --crf",
      .details = "H.264 takes x264's preset of that name; VP9 (.webm) a deadline and cpu-used of libvpx to match, "
                 "with rows encoded in parallel."}},
    {{.name = "no_audio", .type = Switch, .interfaces = Only(RenderVideo), .summary = "leave the clips' sound out"}},
    {{.name = "allow_protocols",
      .type = Text,
      .interfaces = RenderVideo | Slideshow,
      .value_name = "LIST",
      .summary = "protocols besides local files that inputs may be read through, such as http,https",
      .details = "Without it, only local files: a URL and the names concat:, subfile: and pipe: are refused. "
                 "http and https bring the tcp and tls they run over; name any other carrier too."}},
    {{.name = "network_timeout",
      .type = Seconds,
      .interfaces = RenderVideo | Slideshow,
      .default_value = "30",
      .minimum = 0.001,
      .maximum = 86400,
      .value_name = "SEC",
      .summary = "how long an input read through the network may keep the run waiting for an answer"}},
    {{.name = "audio_curve",
      .type = Choice,
      .interfaces = RenderVideo | Slideshow,
      .default_value = "equal-power",
      .choices = kAudioCurves,
      .summary = "the gains of the sound's crossfades: equal power, which keeps unrelated sounds as loud, or linear",
      .details = "Under a clip transition and where a slideshow's soundtrack starts again. Linear gains dip about 3 dB "
                 "in the middle for sounds that are not alike."}},
    {{.name = "hold",
      .type = Seconds,
      .interfaces = Only(RenderVideo),
      .minimum = 0,
      .maximum = kNoEnd,
      .value_name = "SEC",
      .summary = "how long a still picture lasts, the transition included, so that a clip can end on a title card",
      .details = "Without it a still lasts as long as the transition. A still B shows whole for SEC less the "
                 "duration after the transition; a still A before it."}},
    {{.name = "hold",
      .type = Seconds,
      .interfaces = Only(Slideshow),
      .default_value = "3",
      .minimum = 0,
      .maximum = kNoEnd,
      .value_name = "SEC",
      .summary = "how long each picture shows whole"}},
    {{.name = "effects",
      .type = EffectList,
      .interfaces = Only(Slideshow),
      .default_value = "fade",
      .choices = kRandom,
      .value_name = "LIST",
      .summary = "the effects in turn: numbers, ranges and slugs such as 84,119,160-167 or fade,dissolve",
      .details = "random draws from every effect, random:LIST from the list, both repeatably with --seed."}},
    {{.name = "audio",
      .type = Path,
      .interfaces = Only(Slideshow),
      .value_name = "FILE",
      .summary = "a soundtrack, cut to the show's length with a one-second fade-out"}},
    {{.name = "fit",
      .type = Choice,
      .interfaces = Only(Slideshow),
      .default_value = "cover",
      .choices = kFits,
      .summary = "crop each picture to the size, or letterbox it whole on the --clear colour"}},
    {{.name = "segment",
      .type = Text,
      .interfaces = Only(Slideshow),
      .value_name = "I/N",
      .summary = "only segment I of N into --out: a run of whole pictures, silent, for --join",
      .details = "The pictures are shared out as evenly as whole ones go, N at most their number; each picture brings "
                 "its hold and the transition after it. A segment starts on a key frame and is encoded as the whole "
                 "show would be, so that the segments of one show, written as FOLDER/1.EXT to FOLDER/N.EXT (EXT "
                 "the show's own), join into it without re-encoding."}},
    {{.name = "join",
      .type = Path,
      .interfaces = Only(Slideshow),
      .value_name = "FOLDER",
      .summary = "put the segments FOLDER/1.EXT, 2.EXT ... together into --out, with the soundtrack, re-encoding "
                 "nothing",
      .details = "Given the same flags and pictures the segments were rendered with. A segment that is missing, "
                 "encoded otherwise than the first, or holds other frames than the show gives it is refused, and "
                 "nothing is written."}},
    {{.name = "jobs",
      .type = Integer,
      .interfaces = Only(Gallery),
      .minimum = 1,
      .maximum = 256,
      .value_name = "N",
      .summary = "how many renderers run at once",
      .details = "Without it one per core, fewer when the memory available is short."}},
    {{.name = "effects",
      .type = EffectList,
      .interfaces = Only(Bench),
      .value_name = "LIST",
      .summary = "the effects timed: numbers, ranges and slugs such as 1-57,119,fade",
      .details = "Without it, every effect."}},
    {{.name = "threads",
      .type = Integer,
      .interfaces = Only(Bench),
      .default_value = "1",
      .minimum = 1,
      .maximum = 64,
      .value_name = "N",
      .summary = "the threads each timed frame is drawn on"}},
    {{.name = "json",
      .type = Path,
      .interfaces = Only(Bench),
      .value_name = "FILE",
      .summary = "also write the figures to FILE as JSON"}},
    {{.name = "duration",
      .type = Seconds,
      .interfaces = Only(GStreamer),
      .default_value = "1",
      .minimum = 1e-9,
      .maximum = kNoEnd,
      .summary = "how long the transition lasts: its frames are the positions k / round(duration x rate), 1 to 9999 "
                 "of them, of the library's time mapping",
      .details = "The first is sink_0's own frame; the effect's frames follow, spread over the whole time, and "
                 "sink_1's frame is position 1."}},
    {{.name = "offset",
      .type = Seconds,
      .interfaces = Only(GStreamer),
      .default_value = "0",
      .minimum = 0,
      .maximum = kNoEnd,
      .summary = "when the transition starts, in stream time: sink_0 shows before it, sink_1 from offset + duration "
                 "on",
      .details = "Stream time is the running time of a pipeline that has not been seeked."}},
    {{.name = "position",
      .type = Number,
      .interfaces = Only(GStreamer),
      .default_value = "-1",
      .minimum = -1,
      .maximum = 1,
      .controllable = true,
      .summary = "when 0 or more, the point of the transition shown instead of the time's, from 0 (sink_0's frame "
                 "itself) to 1 (sink_1's)",
      .details = "For GstController curves and editing services; below 0 the time decides."}},
    {{.name = "layout",
      .type = Choice,
      .interfaces = Only(Python),
      .choices = kLayouts,
      .summary = "the arrays' channel order: red first (rgb, rgba) or blue first (bgr, bgra, as OpenCV has them)",
      .details = "None: red first, rgb or rgba as the arrays' channels say."}},
    {{.name = "help",
      .type = Switch,
      .interfaces = kCommandLine,
      .short_flag = 'h',
      .summary = "print the command's usage and options, then exit"}},
    {{.name = "version",
      .type = Switch,
      .interfaces = kCommandLine,
      .short_flag = 'V',
      .summary = "print the program's version, then exit"}},
};

}  // namespace

// The span covers the rows in table order, those without a field included, so a caller must test
// field.set before calling it. Names repeat: "out" has four rows, and "json" is a switch for List
// but a path for Bench. A name alone therefore does not identify a row here.
std::span<const OptionRow> OptionRows() { return kRows; }

// Finds the row through which a field of Options is read and written. No interface is asked for
// because at most one row of each name has a field. A second such row under the same name would
// never be found, as the first match in table order wins.
const OptionRow* FindFieldRow(std::string_view name) {
  for (const OptionRow& row : kRows) {
    // Testing the setter first passes over rows that share a name but only describe a command's
    // own option. "step" gives the row of the library and not the one for Bench, and "handle"
    // gives the pattern_seed row through its alias.
    if (row.field.set != nullptr && (row.description.name == name || row.description.alias == name)) return &row;
  }
  // Null covers two cases: a name that no row has, and one such as "speed" or "luma" whose option
  // exists but is not kept in Options. A caller that must tell them apart can ask FindOption for
  // the interface in question.
  return nullptr;
}

// Gives the descriptions without their getters and setters. They sit inside the larger rows, so
// they are copied into an array of their own, which a span can cover without gaps.
std::span<const OptionDescription> ListOptions() {
  // The lambda runs once, at the first call, and C++ makes other threads wait until it is done.
  // Later calls return the same array, which is what keeps the pointers from FindOption valid.
  // Being a constant, it can be read from several threads at once.
  static const auto descriptions = [] {
    std::array<OptionDescription, std::size(kRows)> all{};
    for (std::size_t i = 0; i < all.size(); ++i) {
      // The copy keeps the row's index, so entry i here describes entry i of OptionRows.
      all[i] = kRows[i].description;
      // The flag is worked out from the setter and not written in the rows, so that it cannot
      // disagree with what FindFieldRow finds. It has to follow the copy above, which would
      // overwrite it.
      all[i].in_options = kRows[i].field.set != nullptr;
    }
    return all;
  }();
  return descriptions;
}

// Finds what one interface understands by a name, whether or not the option has a field in
// Options. The result points into the array of ListOptions, so its in_options is already filled in
// and the caller must not free it.
const OptionDescription* FindOption(std::string_view name, Interface in) {
  for (const OptionDescription& option : ListOptions()) {
    // The interface is part of the match because the same name can carry another range or default
    // elsewhere. "size" for Luma passes over the rows of render and Slideshow and ends at the one
    // with a maximum of 8192, while Bench gets the default 1920x1080. Each name should have one
    // row per interface, since the earlier of two would hide the later.
    if (option.TakenBy(in) && (option.name == name || option.alias == name)) return &option;
  }
  // Null means that this interface does not take the name, even if another does: "quality" is
  // found for Render but not for Slideshow.
  return nullptr;
}

}  // namespace orvanta::api
