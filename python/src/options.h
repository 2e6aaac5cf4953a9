// SPDX-License-Identifier: MIT
#pragma once

// The options of frame() and frames(), read from Python by the option
// table: every option the table gives Python is a keyword argument, checked
// by its type, and nothing here names one.

#include <cstdint>
#include <optional>
#include <string>

#include <pybind11/pybind11.h>

#include "orvanta/options.hpp"
#include "orvanta/transition.hpp"

namespace orvanta::python {

// The effect an argument names: an Effect record, an integer (numpy's
// integers too) or its slug ("fade", or a number written as text).
// ValueError with the library's message when it names none, TypeError for
// anything else.
int32_t EffectNumber(const pybind11::handle& effect);

struct RunArguments {
  api::Options options;
  std::optional<std::string> layout;  // the arrays' channel order; nothing: red first
};

// The effect and the keyword arguments of `function` as the library's
// options: TypeError for a keyword no option has or a value of the wrong
// type (a bool where a number or a colour goes), ValueError, naming the
// option and what it takes, for a value outside its range or choices.
RunArguments ReadArguments(const char* function, const pybind11::handle& effect, const pybind11::kwargs& keywords);

}  // namespace orvanta::python
