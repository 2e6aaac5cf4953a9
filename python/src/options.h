#pragma once

// The keyword arguments that frame() and frames() share, as the library's
// options.

#include <cstdint>
#include <optional>
#include <string>

#include <pybind11/pybind11.h>

#include "orvanta/transition.hpp"

namespace orvanta::python {

// The effect an argument names: an Effect record, its number or its slug
// ("fade", or a number written as text). ValueError with the library's
// message when it names none, TypeError for anything else.
int32_t EffectNumber(const pybind11::handle& effect);

struct RunArguments {
  pybind11::object effect;
  std::optional<int32_t> count;  // frames of the plan; None: as the step gives
  int32_t step = 4;
  std::string easing = "linear";
  uint32_t seed = 0;
  uint32_t handle = 0;
  pybind11::object clear;  // None, 0xRRGGBB or (red, green, blue)
  bool alpha = false;
  bool reverse = false;
};

// The options of the arguments, checked by the library (ValueError with its
// message: effect, step, count or easing out of range) and here (clear).
api::Options OptionsOf(const RunArguments& arguments);

}  // namespace orvanta::python
