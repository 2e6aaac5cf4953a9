// SPDX-License-Identifier: MIT
// The orvanta extension module: the library's effects and frames for numpy
// arrays.

#include <pybind11/pybind11.h>

#include "drawing.h"
#include "effect_record.h"

PYBIND11_MODULE(_orvanta, module) {
  module.doc() = "Orvanta's picture transitions, drawn into numpy arrays.";
  module.attr("__version__") = ORVANTA_VERSION;
  orvanta::python::RegisterEffects(module);
  orvanta::python::RegisterDrawing(module);
}
