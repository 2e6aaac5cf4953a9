// SPDX-License-Identifier: MIT
#pragma once

// The options of frame() and frames(), read from Python by the option
// table: every option the table gives Python is a keyword argument, checked
// by its type, and nothing here names one.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <pybind11/pybind11.h>

#include "orvanta/luma.hpp"
#include "orvanta/options.hpp"
#include "orvanta/transition.hpp"

namespace orvanta::python {

// The effect an argument names: an Effect record, an integer (numpy's
// integers too) or its slug ("fade", or a number written as text).
// ValueError with the library's message when it names none, TypeError for
// anything else.
int32_t EffectNumber(const pybind11::handle& effect);

// A wipe picture in place of an effect, held for as long as the frames
// that draw with it.
struct WipePicture {
  std::vector<uint16_t> levels;
  api::LumaPicture picture;
};

struct RunArguments {
  api::Options options;
  std::optional<std::string> layout;  // the arrays' channel order; nothing: red first
  // options.luma points here when the effect was a wipe picture.
  std::shared_ptr<const WipePicture> wipe;
};

// A wipe picture given in place of an effect: "luma:FILE" (a PGM, PNG or
// JPEG file) or a 2-D uint8 or uint16 numpy array of levels. Nothing for
// an effect; ValueError for a file the library cannot read, TypeError or
// ValueError for an array that is not such.
std::shared_ptr<const WipePicture> WipePictureOf(const pybind11::handle& effect);

// The effect and the keyword arguments of `function` as the library's
// options: TypeError for a keyword no option has or a value of the wrong
// type (a bool where a number or a colour goes), ValueError, naming the
// option and what it takes, for a value outside its range or choices.
RunArguments ReadArguments(const char* function, const pybind11::handle& effect, const pybind11::kwargs& keywords);

}  // namespace orvanta::python
