// SPDX-License-Identifier: MIT
#include "options.h"

#include <cstring>
#include <string_view>
#include <vector>

#include <pybind11/numpy.h>

#include "effect_record.h"
#include "errors.h"
#include "orvanta/effects.hpp"
#include "orvanta/frame.hpp"
#include "orvanta/luma.hpp"

namespace py = pybind11;

namespace orvanta::python {
namespace {

using api::OptionDescription;
using api::OptionType;

// The bare name without its module, so numpy's boolean reads "bool_" or "bool". IsBool relies on
// this to recognise it without importing numpy.
std::string TypeName(const py::handle& object) { return py::str(py::type::handle_of(object).attr("__name__")); }

// Python's bool and numpy's (bool_, named bool from numpy 2 on): on or
// off, never a number.
bool IsBool(const py::handle& object) {
  const std::string name = TypeName(object);
  return py::isinstance<py::bool_>(object) || name == "bool_" || name == "bool";
}

// The integer an object stands for: Python's ints and numpy's integers, by
// __index__; nothing for a bool or anything else.
std::optional<py::int_> IntegerOf(const py::handle& object) {
  // Bools go first: Python's bool is a subclass of int and would otherwise pass as 0 or 1. A float
  // has no __index__, so 3.0 is not an integer here.
  if (IsBool(object) || !PyIndex_Check(object.ptr())) return std::nullopt;
  PyObject* index = PyNumber_Index(object.ptr());
  // A null result means __index__ raised; the Python exception is already set and is passed on as
  // it is.
  if (index == nullptr) throw py::error_already_set();
  // PyNumber_Index returns a new reference, so it is taken over; borrowing it would leak one.
  return py::reinterpret_steal<py::int_>(index);
}

// The integer as 64 bits, when it fits.
std::optional<int64_t> Whole(const py::int_& integer) {
  int overflow = 0;
  // This call reports a number too large through the flag and sets no Python exception, so callers
  // can raise their own message.
  const long long value = PyLong_AsLongLongAndOverflow(integer.ptr(), &overflow);
  if (overflow != 0) return std::nullopt;
  return value;
}

// For a value of the right type but outside what the table allows. The name shown is the one the
// caller wrote, which may be an option's earlier name.
[[noreturn]] void RefuseValue(const OptionDescription& option, std::string_view shown, const py::handle& given) {
  throw py::value_error(std::string(shown) + " must be " + api::AllowedValues(option) + ", not " +
                        std::string(py::repr(given)));
}

// What each type takes, in Python's words.
std::string Takes(const OptionDescription& option) {
  switch (option.type) {
    case OptionType::Integer: return "an integer";
    case OptionType::Number:
    case OptionType::Seconds: return "a number";
    case OptionType::Switch: return "True or False";
    case OptionType::Colour: return "None, a colour 0xRRGGBB or a (red, green, blue) tuple of 0 to 255";
    default: return "a str";
  }
}

[[noreturn]] void RefuseType(const OptionDescription& option, std::string_view shown, const py::handle& given) {
  throw py::type_error(std::string(shown) + " must be " + Takes(option) + ", not " + TypeName(given));
}

// 0xRRGGBB of an integer or of three channels.
int64_t ColourOf(const OptionDescription& option, std::string_view shown, const py::handle& given) {
  if (const std::optional<py::int_> integer = IntegerOf(given)) {
    const std::optional<int64_t> rgb = Whole(*integer);
    if (!rgb || *rgb < 0 || *rgb > 0xFFFFFF) {
      throw py::value_error(std::string(shown) + " must be " + Takes(option) + ", not " + std::string(py::repr(given)));
    }
    return *rgb;
  }
  // A str is a sequence to Python too, so without this test "abc" would go on as three channels.
  if (!py::isinstance<py::sequence>(given) || py::isinstance<py::str>(given)) RefuseType(option, shown, given);
  const auto channels = given.cast<py::sequence>();
  if (channels.size() != 3) {
    throw py::value_error(std::string(shown) + " must be " + Takes(option) + ", not " + std::string(py::repr(given)));
  }
  int64_t rgb = 0;
  for (const py::handle channel : channels) {
    const std::optional<py::int_> integer = IntegerOf(channel);
    // The message names the type of the offending channel, while a channel out of range shows the
    // whole sequence.
    if (!integer) RefuseType(option, shown, channel);
    const std::optional<int64_t> value = Whole(*integer);
    if (!value || *value < 0 || *value > 255) {
      throw py::value_error(std::string(shown) + " must be " + Takes(option) + ", not " + std::string(py::repr(given)));
    }
    // Red comes first and ends up highest: (255, 128, 0) grows from 0xFF to 0xFF80 to 0xFF8000.
    rgb = rgb << 8 | *value;
  }
  return rgb;
}

// The option's value of a Python object, checked by its type and then by
// the table's range or choices.
api::OptionValue ValueOf(const OptionDescription& option, std::string_view shown, const py::handle& given) {
  api::OptionValue value;
  if (given.is_none()) {
    // None is accepted only where the default is empty, the same options whose stub default is
    // None. The value then stays as constructed and still goes through the check at the end.
    if (!option.default_value.empty()) RefuseType(option, shown, given);
  } else {
    switch (option.type) {
      case OptionType::Integer: {
        const std::optional<py::int_> integer = IntegerOf(given);
        if (!integer) RefuseType(option, shown, given);
        const std::optional<int64_t> whole = Whole(*integer);
        // An integer beyond 64 bits, such as 10**30, has the right type, so it is a ValueError and
        // not a TypeError.
        if (!whole) RefuseValue(option, shown, given);
        value = *whole;
        break;
      }
      case OptionType::Number:
      case OptionType::Seconds:
        // Integers are welcome where a number is asked for. numpy's float64 passes as a subclass
        // of Python's float; its float32 is not one and is refused.
        if (IsBool(given) || !(py::isinstance<py::float_>(given) || IntegerOf(given))) RefuseType(option, shown, given);
        value = given.cast<double>();
        break;
      case OptionType::Switch:
        if (!IsBool(given)) RefuseType(option, shown, given);
        value = PyObject_IsTrue(given.ptr()) == 1;
        break;
      case OptionType::Effect: value = int64_t{EffectNumber(given)}; break;
      case OptionType::Colour: value = ColourOf(option, shown, given); break;
      default:
        if (!py::isinstance<py::str>(given)) RefuseType(option, shown, given);
        value = given.cast<std::string>();
        break;
    }
  }
  // Types are settled by now; ranges and choices are left to the library, whose message becomes
  // the ValueError.
  if (const api::Outcome check = api::CheckOptionValue(option, value, shown); !check) {
    throw py::value_error(check.message);
  }
  return value;
}

}  // namespace

int32_t EffectNumber(const py::handle& effect) {
  if (py::isinstance<EffectRecord>(effect)) return effect.cast<const EffectRecord&>().number;
  if (py::isinstance<py::str>(effect)) return ValueOrThrow(api::FindEffect(effect.cast<std::string>()));
  if (const std::optional<py::int_> integer = IntegerOf(effect)) {
    // Relies on the table having an "effect" row for Python.
    const OptionDescription& option = *api::FindOption("effect", api::Interface::Python);
    const std::optional<int64_t> number = Whole(*integer);
    // The range is checked on the 64-bit number, before the cast below narrows it to 32 bits.
    if (!number || !api::CheckOptionValue(option, *number, "effect")) RefuseValue(option, "effect", effect);
    return static_cast<int32_t>(*number);
  }
  throw py::type_error("effect must be an Effect, a number or a slug, not " + TypeName(effect));
}

// A null return means "not a wipe picture" and is no error: ReadArguments then hands the same
// object to EffectNumber. Something that is a wipe picture but a bad one throws.
std::shared_ptr<const WipePicture> WipePictureOf(const py::handle& effect) {
  auto wipe = std::make_shared<WipePicture>();
  if (py::isinstance<py::str>(effect)) {
    const std::string text = effect.cast<std::string>();
    constexpr std::string_view kPrefix = "luma:";
    // Other text, such as "fade", is left for EffectNumber to look up.
    if (!text.starts_with(kPrefix)) return nullptr;
    api::LumaFile file = ValueOrThrow(api::LoadLumaFile(text.substr(kPrefix.size())));
    wipe->levels = std::move(file.levels);
    // The picture points into the levels, so it is filled in only once they are in their final
    // place. The stride is in bytes, two a level: 640 levels make 1280.
    wipe->picture = {wipe->levels.data(), file.width, file.height, static_cast<std::size_t>(file.width) * 2, 16};
    return wipe;
  }
  if (!py::isinstance<py::array>(effect)) return nullptr;
  const auto array = py::reinterpret_borrow<py::array>(effect);
  // Compared by identity, so a uint16 array in the other byte order has a different dtype and is
  // refused; the copy below can then read native values.
  const bool eight = array.dtype().is(py::dtype::of<uint8_t>()), sixteen = array.dtype().is(py::dtype::of<uint16_t>());
  if (!eight && !sixteen) {
    throw py::type_error("a wipe picture is an array of uint8 or uint16, not " + std::string(py::str(array.dtype())));
  }
  // The dimension count is tested first, because shape(0) and shape(1) exist only for an array
  // with two.
  if (array.ndim() != 2 || array.shape(0) < 1 || array.shape(1) < 1) {
    throw py::value_error("a wipe picture is height x width levels, not an array of " + std::to_string(array.ndim()) +
                          " dimensions or no levels");
  }
  const auto height = static_cast<int32_t>(array.shape(0)), width = static_cast<int32_t>(array.shape(1));
  wipe->levels.resize(static_cast<std::size_t>(width) * height);
  // Any strides: the levels are copied, 8-bit ones as the library reads them.
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      // Strides are in bytes and may be negative, as in an array flipped with [::-1], so the
      // address is worked out from a byte pointer.
      const auto* level = static_cast<const uint8_t*>(array.data()) + y * array.strides(0) + x * array.strides(1);
      uint16_t value;
      if (sixteen) {
        // An array's element need not be aligned for uint16_t, hence a copy instead of a cast
        // pointer.
        std::memcpy(&value, level, sizeof value);
      } else {
        // The 8-bit level becomes the high byte: 255 turns into 65280, not 65535.
        value = static_cast<uint16_t>(*level << 8);
      }
      wipe->levels[static_cast<std::size_t>(y) * width + x] = value;
    }
  }
  wipe->picture = {wipe->levels.data(), width, height, static_cast<std::size_t>(width) * 2, 16};
  return wipe;
}

RunArguments ReadArguments(const char* function, const py::handle& effect, const py::kwargs& keywords) {
  RunArguments arguments;
  arguments.wipe = WipePictureOf(effect);
  if (arguments.wipe) {
    // This points into the object that arguments.wipe owns. Moving or copying the arguments keeps
    // the address, but the options must not outlive the last holder of the wipe.
    arguments.options.luma = &arguments.wipe->picture;
  } else {
    arguments.options.effect = EffectNumber(effect);
  }
  std::vector<const OptionDescription*> given;
  for (const auto& [key, object] : keywords) {
    const std::string name = py::str(key);
    const OptionDescription* option = api::FindOption(name, api::Interface::Python);
    if (option == nullptr || option->type == OptionType::Effect) {
      throw py::type_error(std::string(function) + "() got an unexpected keyword argument '" + name + "'");
    }
    // An earlier name left at None is not given, as the stub has it.
    if (name == option->alias && object.is_none()) continue;
    // Python itself rejects a keyword written twice, so a row found again here was given by both
    // its names. An earlier name left at None was skipped above and does not clash.
    for (const OptionDescription* earlier : given) {
      if (earlier == option) {
        throw py::type_error(std::string(function) + "() got " + std::string(option->name) + " and " +
                             std::string(option->alias) + ", two names of one option");
      }
    }
    given.push_back(option);
    // The name as written goes into the messages, while the option's own name is used to store the
    // value.
    const api::OptionValue value = ValueOf(*option, name, object);
    if (option->in_options) {
      ThrowIfRefused(api::SetOptionValue(arguments.options, option->name, value));
    } else if (option->name == "layout" && std::holds_alternative<std::string>(value)) {
      // The layout describes the arrays and is not part of the library's options, so it travels
      // beside them. None holds no string and leaves it unset, which means red first.
      arguments.layout = std::get<std::string>(value);
    }
  }
  // What only the options together decide, refused with the library's message.
  ValueOrThrow(api::PlanFrameCount(arguments.options));
  return arguments;
}

}  // namespace orvanta::python
