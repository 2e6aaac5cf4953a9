#include "options.h"

#include <limits>
#include <string_view>

#include "effect_record.h"
#include "errors.h"
#include "orvanta/effects.hpp"
#include "orvanta/frame.hpp"
#include "orvanta/options.hpp"

namespace py = pybind11;

namespace orvanta::python {
namespace {

uint32_t ClearRgbOf(const py::handle& clear) {
  const char* const expected = "clear must be None, a colour 0xRRGGBB or a (red, green, blue) tuple of 0 to 255";
  if (py::isinstance<py::int_>(clear)) {
    const long long rgb = clear.cast<long long>();
    if (rgb < 0 || rgb > 0xFFFFFF) throw py::value_error(expected);
    return static_cast<uint32_t>(rgb);
  }
  if (!py::isinstance<py::sequence>(clear) || py::isinstance<py::str>(clear)) throw py::type_error(expected);
  const auto channels = clear.cast<py::sequence>();
  if (channels.size() != 3) throw py::value_error(expected);
  uint32_t rgb = 0;
  for (const py::handle channel : channels) {
    if (!py::isinstance<py::int_>(channel)) throw py::type_error(expected);
    const long long value = channel.cast<long long>();
    if (value < 0 || value > 255) throw py::value_error(expected);
    rgb = rgb << 8 | static_cast<uint32_t>(value);
  }
  return rgb;
}

}  // namespace

int32_t EffectNumber(const py::handle& effect) {
  if (py::isinstance<EffectRecord>(effect)) return effect.cast<const EffectRecord&>().number;
  if (py::isinstance<py::str>(effect)) return ValueOrThrow(api::FindEffect(effect.cast<std::string>()));
  if (py::isinstance<py::int_>(effect) && !py::isinstance<py::bool_>(effect)) {
    const py::int_ number = effect.cast<py::int_>();
    // Numbers beyond 32 bits go to the library as text, which it refuses
    // with its own message.
    if (number < py::int_(std::numeric_limits<int32_t>::min()) ||
        number > py::int_(std::numeric_limits<int32_t>::max())) {
      return ValueOrThrow(api::FindEffect(py::repr(number).cast<std::string>()));
    }
    return ValueOrThrow(api::DescribeEffect(number.cast<int32_t>())).number;
  }
  throw py::type_error("effect must be an Effect, a number or a slug, not " +
                       std::string(py::str(py::type::handle_of(effect).attr("__name__"))));
}

api::Options OptionsOf(const RunArguments& arguments) {
  api::Options options;
  options.effect = EffectNumber(arguments.effect);
  options.step = arguments.step;
  // The library's 0 frames, "as the step gives", is None here.
  if (arguments.count == 0) throw py::value_error("count 0 plans no frames (None plans them by the step)");
  options.frames = arguments.count.value_or(0);
  // A preset or cubic-bezier(x1, y1, x2, y2), read as every interface
  // reads it.
  if (const api::Outcome easing = api::SetOption(options, "easing", arguments.easing); !easing) {
    throw py::value_error(easing.message);
  }
  options.reverse = arguments.reverse;
  options.clear = !arguments.clear.is_none();
  if (options.clear) options.clear_rgb = ClearRgbOf(arguments.clear);
  options.seed = arguments.seed;
  options.pattern_seed = arguments.handle;
  options.alpha = arguments.alpha;
  // The effect, the step and the count, refused with the library's message.
  ValueOrThrow(api::PlanFrameCount(options));
  return options;
}

}  // namespace orvanta::python
