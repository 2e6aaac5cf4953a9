// SPDX-License-Identifier: MIT
#pragma once

// frame(), one frame at a point of the run, and frames(), an iterator over
// all frames of a run.

#include <pybind11/pybind11.h>

namespace orvanta::python {

void RegisterDrawing(pybind11::module_& module);

}  // namespace orvanta::python
