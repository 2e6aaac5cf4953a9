// SPDX-License-Identifier: MIT
#include "effect_record.h"

#include <functional>
#include <vector>

#include <pybind11/stl.h>

#include "errors.h"
#include "options.h"

namespace py = pybind11;

namespace orvanta::python {

// Copies the description's texts into strings of the record's own. The values are matched to the
// fields by position, so their order has to follow the order in which EffectRecord declares them.
EffectRecord RecordOf(const api::EffectDescription& description) {
  return {description.number,
          std::string(description.name),
          std::string(description.slug),
          std::string(description.family),
          description.bits_per_pixel,
          description.luma};
}

// The fields are read-only from Python and no constructor is bound. Because the number cannot
// change, neither can a record's hash, and records stay findable in sets and as dictionary keys.
void RegisterEffects(py::module_& module) {
  py::class_<EffectRecord>(module, "Effect",
                           "One of the library's effects. Records compare equal when their numbers are equal.")
      .def_readonly("number", &EffectRecord::number, "The effect's number, 1 to 176: what identifies it.")
      .def_readonly("name", &EffectRecord::name, "Its name, as the test bench shows it (names are not unique).")
      .def_readonly("slug", &EffectRecord::slug, "Its unique short name, such as \"expand-from-right\".")
      .def_readonly("family", &EffectRecord::family, "The family it belongs to, such as \"Pixel effects\".")
      .def_readonly("bits_per_pixel", &EffectRecord::bits_per_pixel, "24 or 32: the pixel format the effect works on.")
      .def_readonly("luma", &EffectRecord::luma,
                    "Whether one greyscale wipe picture describes the effect whole: it reveals the picture pixel\n"
                    "by pixel and never turns a pixel back.")
      .def("__repr__",
           [](const EffectRecord& effect) {
             return "<orvanta.Effect " + std::to_string(effect.number) + " " + effect.slug + ": " + effect.name + ">";
           })
      .def("__eq__",
           [](const EffectRecord& effect, const py::object& other) -> py::object {
             // NotImplemented lets Python ask the other operand and then fall back to identity, so
             // comparing a record with 119 gives False instead of raising. It is a shared object,
             // hence the borrowed reference.
             if (!py::isinstance<EffectRecord>(other)) return py::reinterpret_borrow<py::object>(Py_NotImplemented);
             // Equality and hash both rest on the number alone; a change to one needs the same
             // change to the other, as equal records must hash alike.
             return py::bool_(effect.number == other.cast<const EffectRecord&>().number);
           })
      .def("__hash__", [](const EffectRecord& effect) { return std::hash<int32_t>()(effect.number); });

  module.def(
      "effects",
      []() {
        std::vector<EffectRecord> records;
        for (const api::EffectDescription& description : api::ListEffects()) records.push_back(RecordOf(description));
        // Converted to a new Python list on each call, so a caller may change its list freely.
        return records;
      },
      "All 176 effects in number order.");
  module.def(
      "effect",
      [](const py::object& effect) { return RecordOf(ValueOrThrow(api::DescribeEffect(EffectNumber(effect)))); },
      py::arg("effect"),
      "The effect a number (119) or a slug (\"fade\", or the number as text) names.\n\n"
      "Raises ValueError when it names none and TypeError for anything but an Effect, a number or a text.");
}

}  // namespace orvanta::python
