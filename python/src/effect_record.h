// SPDX-License-Identifier: MIT
#pragma once

// One effect as Python sees it: the library's description as plain values.

#include <cstdint>
#include <optional>
#include <string>

#include <pybind11/pybind11.h>

#include "orvanta/effects.hpp"

namespace orvanta::python {

struct EffectRecord {
  int32_t number;
  std::string name;
  std::string slug;
  std::string family;
  int32_t bits_per_pixel;
  // Whether the effect reveals the picture pixel by pixel.
  bool luma;
};

EffectRecord RecordOf(const api::EffectDescription& description);

// Effect, effects() and effect().
void RegisterEffects(pybind11::module_& module);

}  // namespace orvanta::python
