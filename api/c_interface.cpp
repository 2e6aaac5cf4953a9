// SPDX-License-Identifier: MIT
#include "orvanta/orvanta.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <utility>

#include "api/last_error.h"
#include "api/luma_frames.h"
#include "api/option_table.h"
#include "api/run_options.h"
#include "orvanta/effects.hpp"
#include "orvanta/frame.hpp"
#include "orvanta/luma.hpp"
#include "orvanta/options.hpp"
#include "orvanta/transition.hpp"

// Offers the C++ API as plain C functions. Each call checks its pointers, turns the C structs into
// Image and Options, runs the C++ call and hands back its outcome as a status code. The text of a
// refusal goes into a string of the calling thread, which orvanta_last_error returns. Transitions,
// frame drawers and luma caches go out as heap-allocated handles that the caller returns to the
// matching destroy function. An options struct carries its own size, and Widened and Narrowed
// translate between the caller's length and this header's.
struct orvanta_transition {
  orvanta::api::Transition run;
};

// Holds the drawer by value, so deleting the handle also ends the drawer's row threads and frees
// its working bitmaps.
struct orvanta_frame_drawer {
  orvanta::api::FrameDrawer drawer;
};

// One share of the cache. A drawer made with orvanta_frame_drawer_create_sharing takes a share of
// its own, so this handle may be destroyed first without pulling the maps from under the drawer.
struct orvanta_luma_cache {
  std::shared_ptr<orvanta::api::LumaCache> cache;
};

namespace orvanta::api {
namespace {

// Report casts a Status straight to orvanta_status, so the numbers on both sides must agree. Only
// the pairs listed are checked: a new status needs its own line here.
static_assert(ORVANTA_OK == static_cast<int>(Status::Ok) && ORVANTA_DONE == static_cast<int>(Status::Done) &&
              ORVANTA_INVALID_ARGUMENT == static_cast<int>(Status::InvalidArgument) &&
              ORVANTA_BUFFER_TOO_SMALL == static_cast<int>(Status::BufferTooSmall) &&
              ORVANTA_EFFECT_OUT_OF_RANGE == static_cast<int>(Status::EffectOutOfRange) &&
              ORVANTA_STEP_OUT_OF_RANGE == static_cast<int>(Status::StepOutOfRange) &&
              ORVANTA_FRAMES_OUT_OF_RANGE == static_cast<int>(Status::FramesOutOfRange) &&
              ORVANTA_SIZE_MISMATCH == static_cast<int>(Status::SizeMismatch) &&
              ORVANTA_BUSY == static_cast<int>(Status::Busy) &&
              ORVANTA_OUT_OF_MEMORY == static_cast<int>(Status::OutOfMemory) &&
              ORVANTA_EFFECT_FAILED == static_cast<int>(Status::EffectFailed) &&
              ORVANTA_FRAME_OUT_OF_RANGE == static_cast<int>(Status::FrameOutOfRange));
// WrapImage casts the caller's layout number to PixelLayout without a table, which is right only
// while these pairs are equal.
static_assert(ORVANTA_BGRA32 == static_cast<int>(PixelLayout::Bgra32) &&
              ORVANTA_BGR24 == static_cast<int>(PixelLayout::Bgr24) &&
              ORVANTA_RGBA32 == static_cast<int>(PixelLayout::Rgba32) &&
              ORVANTA_RGB24 == static_cast<int>(PixelLayout::Rgb24) &&
              ORVANTA_YUYV422 == static_cast<int>(PixelLayout::Yuyv422));

// Options::luma is the caller's orvanta_luma_picture, read as it is.
static_assert(sizeof(orvanta_luma_picture) == sizeof(LumaPicture) &&
              offsetof(orvanta_luma_picture, levels) == offsetof(LumaPicture, levels) &&
              offsetof(orvanta_luma_picture, width) == offsetof(LumaPicture, width) &&
              offsetof(orvanta_luma_picture, height) == offsetof(LumaPicture, height) &&
              offsetof(orvanta_luma_picture, stride) == offsetof(LumaPicture, stride) &&
              offsetof(orvanta_luma_picture, bits) == offsetof(LumaPicture, bits));

// One string per thread, so a failure on one thread neither overwrites nor shows up in the message
// another thread reads.
thread_local std::string last_error;

// A C enum argument may hold any integer the caller stored in it; C++
// leaves reading a value outside the enumerators undefined, so its bytes are
// read as the integer they are.
template <typename Enum>
int32_t RawEnum(const Enum& value) {
  // The copy below takes exactly the bytes of an int32_t; from a smaller enum it would read past
  // the end, from a larger one only a part.
  static_assert(sizeof(Enum) == sizeof(int32_t), "C enums of this interface are int-sized");
  int32_t raw;
  std::memcpy(&raw, &value, sizeof raw);
  return raw;
}

// Records the outcome for orvanta_last_error and turns it into a status.
orvanta_status Report(const Outcome& outcome) {
  // Any status but Ok, Done included, replaces the message. Ok leaves the text of an earlier
  // failure in place, so the message means something only after a call that did not return Ok.
  if (outcome.status != Status::Ok) last_error = outcome.message;
  return static_cast<orvanta_status>(outcome.status);
}

// The short way for checks that have no Outcome to report. The text is copied into the thread's
// string.
orvanta_status Refuse(orvanta_status status, const char* message) {
  last_error = message;
  return status;
}

// Runs a call with every exception turned into a status, so that none
// crosses into C.
template <typename Call>
orvanta_status Guarded(Call&& call) {
  try {
    return call();
  } catch (const std::bad_alloc&) {
    // Caught ahead of the catch-all, which would report a lack of memory as an invalid argument.
    return Refuse(ORVANTA_OUT_OF_MEMORY, "out of memory");
  } catch (...) {
    // The exception's own text is dropped here, so code with something to tell the caller must
    // return a Result or an Outcome instead of throwing.
    return Refuse(ORVANTA_INVALID_ARGUMENT, "unexpected error");
  }
}

// The Image refers to the caller's pixels and holds no copy: drawing into it is how a frame
// reaches the caller, as nothing here copies pixels back.
Result<Image> WrapImage(const orvanta_image& image) {
  return Image::Wrap(image.pixels, image.size_bytes, image.width, image.height, image.stride,
                     static_cast<PixelLayout>(image.layout), static_cast<RowOrder>(image.row_order));
}

// Wraps a C image; a refusal names the image's role ("from: ...").
Result<Image> WrapNamed(const orvanta_image& image, const char* role) {
  Result<Image> wrapped = WrapImage(image);
  if (!wrapped) return Outcome{wrapped.Failure().status, std::string(role) + ": " + wrapped.Failure().message};
  return wrapped;
}

// The two structs field by field: the one place that knows the C layout.
Options OptionsFrom(const orvanta_options& options) {
  uint32_t pattern_seed;  // whichever of its two names the caller wrote
  // Copied as bytes, so the read does not depend on the name under which the value was stored.
  std::memcpy(&pattern_seed, &options.pattern_seed, sizeof pattern_seed);
  // The values are matched to the fields of Options by position, so their order must follow its
  // declaration. Any nonzero integer counts as true: a clear of 2 is read as true, and OptionsOf
  // later writes it back as 1.
  return {options.effect,
          options.step,
          options.frames,
          static_cast<Easing>(options.easing),
          options.clear != 0,
          options.clear_rgb,
          options.seed,
          {pattern_seed},
          options.alpha != 0,
          {options.cubic_bezier[0], options.cubic_bezier[1], options.cubic_bezier[2], options.cubic_bezier[3]},
          options.reverse != 0,
          options.softness,
          options.smooth != 0,
          options.invert != 0,
          reinterpret_cast<const LumaPicture*>(options.luma)};
}

// The reverse of OptionsFrom, also used on a default Options to get the defaults in C form. A
// field added to the C struct has to be handled in both functions.
orvanta_options OptionsOf(const Options& options) {
  // Starts uninitialised, so a field without an assignment below would hand the caller a random
  // value.
  orvanta_options converted;
  converted.size = sizeof(orvanta_options);
  converted.effect = options.effect;
  converted.step = options.step;
  converted.frames = options.frames;
  converted.easing = static_cast<int32_t>(options.easing);
  converted.clear = options.clear ? 1 : 0;
  converted.clear_rgb = options.clear_rgb;
  converted.seed = options.seed;
  converted.pattern_seed = PatternSeedOf(options);
  converted.alpha = options.alpha ? 1 : 0;
  std::copy(options.cubic_bezier.begin(), options.cubic_bezier.end(), converted.cubic_bezier);
  converted.reverse = options.reverse ? 1 : 0;
  converted.softness = options.softness;
  converted.smooth = options.smooth ? 1 : 0;
  converted.invert = options.invert ? 1 : 0;
  // Only the pointer is converted: the picture stays in the caller's memory and has to be there
  // whenever these options are drawn with.
  converted.luma = reinterpret_cast<const orvanta_luma_picture*>(options.luma);
  return converted;
}

// No later header makes orvanta_options larger than this, so a size above
// it is one that no orvanta_options_init gave, and the bytes it would have
// the library read may not be the caller's.
constexpr std::size_t kLargestOptionsSize = 1024;

// Callers built with the header before softness, smooth, invert and luma
// pass a struct that ends there; those fields are then the defaults.
constexpr std::size_t kSmallestOptionsSize = offsetof(orvanta_options, softness);

// A range, not a list of known sizes: both ends are allowed, so 1024 passes and 1025 does not.
bool OptionsSizeFits(std::size_t size) { return size >= kSmallestOptionsSize && size <= kLargestOptionsSize; }

// The caller's struct as this header's, its first `size` bytes and, where a
// smaller struct ends, the defaults.
orvanta_options Widened(const orvanta_options& options) {
  // The defaults go in first because the copy overwrites only the leading bytes. With a size equal
  // to the offset of softness, everything before softness comes from the caller, and softness and
  // the fields after it keep their defaults.
  orvanta_options wide = OptionsOf(Options{});
  std::memcpy(&wide, &options, std::min<std::size_t>(options.size, sizeof wide));
  return wide;
}

// Writes this header's struct into the caller's, as far as its size goes.
void Narrowed(const orvanta_options& wide, orvanta_options& options, uint32_t size) {
  // Stops at the shorter of the two structs, so a short caller's struct is not overrun and the
  // tail of a longer one is left as it is.
  std::memcpy(&options, &wide, std::min<std::size_t>(size, sizeof wide));
  // The copy has just put this header's size into the struct, so the caller's own is restored.
  // Without this, the next ReadOptions would read past the end of a shorter struct. The size comes
  // in by value for the same reason: the copy overwrites the field.
  options.size = size;
}

// The options as far as their size says; a caller's struct holds at least
// this library's fields. Refuses a size that no orvanta_options_init gave
// and, from a later header, fields this library does not know that are set.
Result<Options> ReadOptions(const orvanta_options& options) {
  // Comes before all other reads, because the size decides how many of the caller's bytes may be
  // touched.
  if (!OptionsSizeFits(options.size)) {
    return Outcome{Status::InvalidArgument, "the options' size is " + std::to_string(options.size) +
                                                ", which no orvanta_options has: set the options up with "
                                                "orvanta_options_init"};
  }
  const auto* later_fields = reinterpret_cast<const unsigned char*>(&options) + sizeof(orvanta_options);
  // Written as a sum because the difference of the sizes would wrap around for a struct shorter
  // than this header's; as it stands, such a struct gives no turns. If this header's struct had 96
  // bytes and the size were 100, the loop would look at the four bytes 96 to 99.
  for (std::size_t byte = 0; byte + sizeof(orvanta_options) < options.size; ++byte) {
    // A tail of zeros is accepted as fields left unset. A nonzero byte asks for something that
    // would otherwise be ignored without a word.
    if (later_fields[byte] != 0) {
      return Outcome{Status::InvalidArgument, "the options set fields that this library (" +
                                                  std::string(ORVANTA_VERSION_STRING) + ") does not know"};
    }
  }
  return OptionsFrom(Widened(options));
}

// Wraps the three images of an on-demand frame and draws it.
template <typename Draw>
orvanta_status DrawOnDemand(const orvanta_image* from, const orvanta_image* to, const orvanta_options* options,
                            orvanta_image* out, Draw&& draw) {
  if (from == nullptr || to == nullptr || options == nullptr || out == nullptr) {
    return Refuse(ORVANTA_INVALID_ARGUMENT, "from, to, options and out must not be null");
  }
  // The frame index or the position is bound inside draw, which lets the four on-demand functions
  // share these checks and conversions.
  return Guarded([&] {
    const Result<Image> from_image = WrapNamed(*from, "from"), to_image = WrapNamed(*to, "to"),
                        out_image = WrapNamed(*out, "out");
    // All three images are wrapped before the first test, and the tests follow this order: if both
    // from and out are bad, the message is about from.
    for (const Result<Image>* image : {&from_image, &to_image, &out_image}) {
      if (!*image) return Report(image->Failure());
    }
    const Result<Options> read = ReadOptions(*options);
    if (!read) return Report(read.Failure());
    return Report(draw(*from_image, *to_image, *read, *out_image));
  });
}

void CopyFrame(const Frame& from, orvanta_frame* to) {
  // Null is allowed, since the caller of orvanta_transition_next_frame may leave the frame pointer
  // out.
  if (to != nullptr) *to = {from.index, from.part_width, from.part_height, from.progress};
}

}  // namespace

// The way for code outside this unnamed namespace to set the text that orvanta_last_error returns
// on the calling thread.
void SetLastError(std::string message) { last_error = std::move(message); }

}  // namespace orvanta::api

using namespace orvanta::api;

extern "C" {

const char* orvanta_version(void) { return ORVANTA_VERSION_STRING; }

// Points into the thread's own string, so the next failure on this thread may change or move the
// text; a caller who needs it longer must copy it. Before a first failure it is the empty string.
const char* orvanta_last_error(void) { return last_error.c_str(); }

// Each path returns a string literal, so the result is never null and must not be freed. The
// switch works on the raw integer, so a number without a case reaches the last line.
const char* orvanta_status_name(orvanta_status status) {
  switch (RawEnum(status)) {
    case ORVANTA_OK: return "ORVANTA_OK";
    case ORVANTA_DONE: return "ORVANTA_DONE";
    case ORVANTA_INVALID_ARGUMENT: return "ORVANTA_INVALID_ARGUMENT";
    case ORVANTA_BUFFER_TOO_SMALL: return "ORVANTA_BUFFER_TOO_SMALL";
    case ORVANTA_EFFECT_OUT_OF_RANGE: return "ORVANTA_EFFECT_OUT_OF_RANGE";
    case ORVANTA_STEP_OUT_OF_RANGE: return "ORVANTA_STEP_OUT_OF_RANGE";
    case ORVANTA_FRAMES_OUT_OF_RANGE: return "ORVANTA_FRAMES_OUT_OF_RANGE";
    case ORVANTA_SIZE_MISMATCH: return "ORVANTA_SIZE_MISMATCH";
    case ORVANTA_BUSY: return "ORVANTA_BUSY";
    case ORVANTA_OUT_OF_MEMORY: return "ORVANTA_OUT_OF_MEMORY";
    case ORVANTA_EFFECT_FAILED: return "ORVANTA_EFFECT_FAILED";
    case ORVANTA_FRAME_OUT_OF_RANGE: return "ORVANTA_FRAME_OUT_OF_RANGE";
  }
  return "unknown status";
}

int32_t orvanta_effect_count(void) { return EffectCount(); }

orvanta_status orvanta_effect_describe(int32_t number, orvanta_effect_info* out) {
  if (out == nullptr) return Refuse(ORVANTA_INVALID_ARGUMENT, "the effect description pointer is null");
  // This result ends with the call, but the pointers put into out lead to literals that last as
  // long as the program.
  const Result<EffectDescription> effect = DescribeEffect(number);
  if (!effect) return Report(effect.Failure());
  // The catalogue's texts are string literals, so each view ends in a NUL.
  *out = {effect->number,        effect->name.data(),    effect->slug.data(),
          effect->family.data(), effect->bits_per_pixel, effect->luma ? 1 : 0};
  return ORVANTA_OK;
}

// Returns 0 for null and for a text that matches nothing; effect numbers start at 1, so 0 cannot
// be mistaken for one. The refusal is not recorded for orvanta_last_error.
int32_t orvanta_effect_find(const char* slug_or_number) {
  if (slug_or_number == nullptr) return 0;
  const Result<int32_t> number = FindEffect(slug_or_number);
  return number ? *number : 0;
}

// The caller passes the size of its own struct, so that a program built with a shorter or longer
// orvanta_options gets exactly that many bytes set up.
orvanta_status orvanta_options_init_size(orvanta_options* options, size_t size_bytes) {
  if (options == nullptr) return Refuse(ORVANTA_INVALID_ARGUMENT, "the options pointer is null");
  if (!OptionsSizeFits(size_bytes)) {
    return Refuse(ORVANTA_INVALID_ARGUMENT, "the options' size is not one of an orvanta_options");
  }
  // Narrowed writes no more than this header's struct, so a longer one needs its tail cleared
  // here: ReadOptions refuses a tail with a nonzero byte.
  std::memset(options, 0, size_bytes);
  // The cast loses nothing, as the size is at most 1024 by now.
  Narrowed(OptionsOf(Options{}), *options, static_cast<uint32_t>(size_bytes));
  return ORVANTA_OK;
}

int32_t orvanta_option_count(void) { return static_cast<int32_t>(ListOptions().size()); }

orvanta_status orvanta_option_describe(int32_t index, orvanta_option_info* out) {
  if (out == nullptr) return Refuse(ORVANTA_INVALID_ARGUMENT, "the option description pointer is null");
  const std::span<const OptionDescription> options = ListOptions();
  if (index < 0 || static_cast<std::size_t>(index) >= options.size()) {
    return Refuse(ORVANTA_INVALID_ARGUMENT, "there is no option of that number");
  }
  // The table's texts are string literals, so each view ends in a NUL; a
  // text the table leaves out is "".
  const auto text = [](std::string_view view) { return view.empty() ? "" : view.data(); };
  // The initialiser that follows is matched to orvanta_option_info by position. The choices go out
  // as a count and a pointer without a copy, so the pointer may be read only as far as the count.
  const OptionDescription& option = options[static_cast<std::size_t>(index)];
  *out = {text(option.name),
          static_cast<int32_t>(option.type),
          option.interfaces,
          option.required,
          text(option.default_value),
          option.minimum,
          option.maximum,
          static_cast<int32_t>(option.choices.size()),
          option.choices.data(),
          text(option.alias),
          option.short_flag,
          text(option.value_name),
          option.controllable ? 1 : 0,
          text(option.summary),
          text(option.details),
          option.in_options ? 1 : 0};
  return ORVANTA_OK;
}

// Returns the index that orvanta_option_describe takes, or -1 for a null name or no match.
int32_t orvanta_option_find(const char* name, uint32_t interface_bit) {
  if (name == nullptr) return -1;
  const OptionDescription* found = FindOption(name, static_cast<Interface>(interface_bit));
  // FindOption points into the array that ListOptions views, so the distance from its start is the
  // index: the third entry gives 2.
  return found != nullptr ? static_cast<int32_t>(found - ListOptions().data()) : -1;
}

orvanta_status orvanta_options_set(orvanta_options* options, const char* name, const char* value) {
  if (options == nullptr || name == nullptr || value == nullptr) {
    return Refuse(ORVANTA_INVALID_ARGUMENT, "options, name and value must not be null");
  }
  return Guarded([&] {
    Result<Options> converted = ReadOptions(*options);
    if (!converted) return Report(converted.Failure());
    // The change is made on a converted copy that is written back only once SetOption has accepted
    // it, so a refused name or value leaves the caller's struct as it was.
    if (const Outcome set = SetOption(*converted, name, value); !set) return Report(set);
    Narrowed(OptionsOf(*converted), *options, options->size);
    return ORVANTA_OK;
  });
}

orvanta_status orvanta_options_get(const orvanta_options* options, const char* name, char* text, size_t size) {
  if (options == nullptr || name == nullptr || text == nullptr) {
    return Refuse(ORVANTA_INVALID_ARGUMENT, "options, name and text must not be null");
  }
  return Guarded([&] {
    const OptionRow* row = FindFieldRow(name);
    if (row == nullptr) return Refuse(ORVANTA_INVALID_ARGUMENT, "no field of the options has that name");
    const Result<Options> read = ReadOptions(*options);
    if (!read) return Report(read.Failure());
    const std::string written = OptionText(row->description, row->field.get(row->description, *read));
    // The test is >= because the closing NUL needs a byte too: a text of four characters fits a
    // size of 5 but not of 4. A refusal leaves the buffer untouched.
    if (written.size() >= size) return Refuse(ORVANTA_BUFFER_TOO_SMALL, "the text does not fit");
    std::memcpy(text, written.c_str(), written.size() + 1);
    return ORVANTA_OK;
  });
}

// One int32_t carries either result: the count on success, or else the status code as a number,
// with its text in orvanta_last_error.
int32_t orvanta_plan_frame_count(const orvanta_options* options) {
  if (options == nullptr) return Refuse(ORVANTA_INVALID_ARGUMENT, "the options are null");
  const Result<Options> read = ReadOptions(*options);
  if (!read) return Report(read.Failure());
  const Result<int32_t> count = PlanFrameCount(*read);
  return count ? *count : Report(count.Failure());
}

orvanta_status orvanta_draw_frame(const orvanta_image* from, const orvanta_image* to, const orvanta_options* options,
                                  int32_t index, orvanta_image* out) {
  // The free DrawFrame makes a FrameDrawer for this one call. A caller with many frames to draw
  // keeps the working bitmaps from call to call by using an orvanta_frame_drawer.
  return DrawOnDemand(from, to, options, out,
                      [index](const Image& a, const Image& b, const Options& o, const Image& c) {
                        return DrawFrame(a, b, o, index, c);
                      });
}

orvanta_status orvanta_draw_at(const orvanta_image* from, const orvanta_image* to, const orvanta_options* options,
                               double position, orvanta_image* out) {
  // The position is passed on as it is; DrawAt itself refuses one that is not a number.
  return DrawOnDemand(from, to, options, out,
                      [position](const Image& a, const Image& b, const Options& o, const Image& c) {
                        return DrawAt(a, b, o, position, c);
                      });
}

orvanta_status orvanta_frame_drawer_create(int32_t threads, orvanta_frame_drawer** out) {
  // Tested first because *out is set to null at once. After a failed creation the caller thus
  // holds null, which orvanta_frame_drawer_destroy accepts.
  if (out == nullptr) return Refuse(ORVANTA_INVALID_ARGUMENT, "out must not be null");
  *out = nullptr;
  return Guarded([&] {
    Result<FrameDrawer> drawer = FrameDrawer::Create(threads);
    if (!drawer) return Report(drawer.Failure());
    *out = new orvanta_frame_drawer{std::move(*drawer)};
    return ORVANTA_OK;
  });
}

// Null is accepted, as delete ignores it. No thread may still be drawing with the handle, since
// the drawer's state goes with it.
void orvanta_frame_drawer_destroy(orvanta_frame_drawer* drawer) { delete drawer; }

orvanta_status orvanta_frame_drawer_draw_frame(orvanta_frame_drawer* drawer, const orvanta_image* from,
                                               const orvanta_image* to, const orvanta_options* options, int32_t index,
                                               orvanta_image* out) {
  if (drawer == nullptr) return Refuse(ORVANTA_INVALID_ARGUMENT, "the frame drawer is null");
  return DrawOnDemand(from, to, options, out,
                      [drawer, index](const Image& a, const Image& b, const Options& o, const Image& c) {
                        // Two threads cannot draw with one handle at once: the drawer marks itself
                        // taken, and the second call gets ORVANTA_BUSY instead of waiting.
                        return drawer->drawer.DrawFrame(a, b, o, index, c);
                      });
}

orvanta_status orvanta_frame_drawer_draw_at(orvanta_frame_drawer* drawer, const orvanta_image* from,
                                            const orvanta_image* to, const orvanta_options* options, double position,
                                            orvanta_image* out) {
  if (drawer == nullptr) return Refuse(ORVANTA_INVALID_ARGUMENT, "the frame drawer is null");
  return DrawOnDemand(from, to, options, out,
                      [drawer, position](const Image& a, const Image& b, const Options& o, const Image& c) {
                        return drawer->drawer.DrawAt(a, b, o, position, c);
                      });
}

void orvanta_frame_drawer_release_memory(orvanta_frame_drawer* drawer) {
  // While another thread is drawing, ReleaseMemory finds the drawer taken and frees nothing, and
  // no status tells the caller. Maps in a shared luma cache stay there.
  if (drawer != nullptr) drawer->drawer.ReleaseMemory();
}

orvanta_status orvanta_luma_cache_create(size_t bytes, orvanta_luma_cache** out) {
  if (out == nullptr) return Refuse(ORVANTA_INVALID_ARGUMENT, "out must not be null");
  *out = nullptr;
  // A size of 0 stands for the default of LumaCache::Create, so a limit of zero bytes cannot be
  // asked for.
  return Guarded([&] {
    *out = new orvanta_luma_cache{bytes == 0 ? LumaCache::Create() : LumaCache::Create(bytes)};
    return ORVANTA_OK;
  });
}

void orvanta_luma_cache_destroy(orvanta_luma_cache* cache) { delete cache; }

orvanta_status orvanta_frame_drawer_create_sharing(int32_t threads, orvanta_luma_cache* cache,
                                                   orvanta_frame_drawer** out) {
  if (out == nullptr || cache == nullptr) return Refuse(ORVANTA_INVALID_ARGUMENT, "cache and out must not be null");
  *out = nullptr;
  return Guarded([&] {
    Result<FrameDrawer> drawer = FrameDrawer::Create(threads, cache->cache);
    if (!drawer) return Report(drawer.Failure());
    *out = new orvanta_frame_drawer{std::move(*drawer)};
    return ORVANTA_OK;
  });
}

// Answers only 1 or 0: null or unreadable options give 0, just like options that do not take the
// luma path, and no message is recorded.
int32_t orvanta_options_draw_luma_frames(const orvanta_options* options) {
  if (options == nullptr) return 0;
  const Result<Options> read = ReadOptions(*options);
  return read && TakesLumaPath(*read) ? 1 : 0;
}

orvanta_status orvanta_luma_map(int32_t effect, int32_t width, int32_t height, const orvanta_options* options,
                                uint16_t* out16) {
  if (options == nullptr || out16 == nullptr)
    return Refuse(ORVANTA_INVALID_ARGUMENT, "options and out16 must not be null");
  return Guarded([&] {
    const Result<Options> read = ReadOptions(*options);
    if (!read) return Report(read.Failure());
    const Result<std::vector<uint16_t>> map = LumaMapOf(effect, width, height, *read);
    if (!map) return Report(map.Failure());
    // There is no size argument, so out16 must have room for every value the map holds for this
    // width and height. The map is complete before the first value is copied, so a refusal leaves
    // out16 as it was.
    std::copy(map->begin(), map->end(), out16);
    return ORVANTA_OK;
  });
}

orvanta_status orvanta_transition_create(const orvanta_image* display, const orvanta_image* picture,
                                         const orvanta_options* options, orvanta_transition** out) {
  if (display == nullptr || picture == nullptr || options == nullptr || out == nullptr) {
    return Refuse(ORVANTA_INVALID_ARGUMENT, "display, picture, options and out must not be null");
  }
  *out = nullptr;
  return Guarded([&] {
    const Result<Image> display_image = WrapNamed(*display, "display"), picture_image = WrapNamed(*picture, "picture");
    for (const Result<Image>* image : {&display_image, &picture_image}) {
      if (!*image) return Report(image->Failure());
    }
    const Result<Options> read = ReadOptions(*options);
    if (!read) return Report(read.Failure());
    // The run works on the caller's memory, not on copies made here, so both pixel buffers must
    // stay in place as long as the transition does.
    Result<Transition> run = Transition::Create(*display_image, *picture_image, *read);
    if (!run) return Report(run.Failure());
    *out = new orvanta_transition{std::move(*run)};
    return ORVANTA_OK;
  });
}

orvanta_status orvanta_transition_destroy(orvanta_transition* transition) {
  // Inside the callback the run's own code is still on the call stack, and deleting it there would
  // return into freed memory. After this refusal the handle remains valid and has to be destroyed
  // later.
  if (transition != nullptr && transition->run.InOwnFrameCallback()) {
    return Refuse(ORVANTA_BUSY, "a transition cannot be destroyed inside its own frame callback");
  }
  // A null handle also comes here; delete ignores it and the call reports success.
  delete transition;
  return ORVANTA_OK;
}

int32_t orvanta_transition_frame_count(const orvanta_transition* transition) {
  // Null gives 0, here and in orvanta_transition_frames_drawn, without setting a message.
  return transition != nullptr ? transition->run.FrameCount() : 0;
}

int32_t orvanta_transition_frames_drawn(const orvanta_transition* transition) {
  return transition != nullptr ? transition->run.FramesDrawn() : 0;
}

orvanta_status orvanta_transition_next_frame(orvanta_transition* transition, orvanta_frame* frame) {
  if (transition == nullptr) return Refuse(ORVANTA_INVALID_ARGUMENT, "the transition is null");
  return Guarded([&] {
    const Result<Frame> drawn = transition->run.NextFrame();
    if (!drawn) return Report(drawn.Failure());
    // Reached only when a frame was drawn; otherwise the caller's struct keeps its old contents.
    CopyFrame(*drawn, frame);
    return ORVANTA_OK;
  });
}

orvanta_status orvanta_transition_start(orvanta_transition* transition, orvanta_frame_callback on_frame,
                                        void* user_data) {
  if (transition == nullptr) return Refuse(ORVANTA_INVALID_ARGUMENT, "the transition is null");
  return Guarded([&] {
    FrameCallback callback;
    // A null on_frame must leave the callback empty: wrapped in the lambda, it would be called as
    // a null function pointer.
    if (on_frame != nullptr) {
      // Captured by value, since the callback may run after this function has returned. What
      // user_data points to must last as long as frames may still be reported.
      callback = [on_frame, user_data](const Frame& drawn) {
        // Lives for one call of on_frame, which must copy the struct to keep it.
        orvanta_frame frame;
        CopyFrame(drawn, &frame);
        on_frame(&frame, user_data);
      };
    }
    return Report(transition->run.Start(std::move(callback)));
  });
}

orvanta_status orvanta_transition_wait(orvanta_transition* transition) {
  if (transition == nullptr) return Refuse(ORVANTA_INVALID_ARGUMENT, "the transition is null");
  // Report runs on the calling thread, so the text of a failure is read on the thread that waited.
  return Guarded([&] { return Report(transition->run.Wait()); });
}

orvanta_status orvanta_transition_stop(orvanta_transition* transition) {
  if (transition == nullptr) return Refuse(ORVANTA_INVALID_ARGUMENT, "the transition is null");
  // Null is refused here, whereas orvanta_transition_destroy accepts it.
  return Guarded([&] { return Report(transition->run.Stop()); });
}

}  // extern "C"
