// SPDX-License-Identifier: MIT
// The orvanta extension module: the library's effects and frames for numpy
// arrays.

#include <pybind11/pybind11.h>

#include "drawing.h"
#include "effect_record.h"
#include "errors.h"

namespace py = pybind11;

PYBIND11_MODULE(_orvanta, module) {
  module.doc() = "Orvanta's picture transitions, drawn into numpy arrays.";
  module.attr("__version__") = ORVANTA_VERSION;
  // Before any function that raises it.
  py::register_exception<orvanta::python::EffectFailure>(module, "EffectError", PyExc_RuntimeError);
  orvanta::python::RegisterEffects(module);
  orvanta::python::RegisterDrawing(module);
}
